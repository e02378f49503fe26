#!/bin/sh
# velin68 in a real X server (Xvfb), driven as a person drives it with xdotool:
# the company chosen in the chooser with Return, a click in the window, the
# menus by their letters (Movimento > Gerar Arquivos > Contabilidade), the
# final month typed as digits ("032025") and Return in the field, the list of
# the generated files, Escape; then Cancelar clicked during a generation of
# the whole year, the notice, the list of what was written; Arquivo > Sair.
# It checks the windows' titles
# through xdotool, the files on disk and that the program ends cleanly with
# nothing on standard error. Every wait has a time limit; none is a fixed
# pause. Without Xvfb or xdotool the test is skipped (exit 77).
set -eu
build=$1
for programa in Xvfb xdotool; do
  if ! command -v "$programa" >/dev/null 2>&1; then
    echo "velin68_xdotool: $programa não está instalado; teste pulado (scripts/setup instala xvfb e xdotool)"
    exit 77
  fi
done

home=$(mktemp -d)
xvfb=""
cliente=""
termina() {
  [ -n "$cliente" ] && kill "$cliente" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  # The lavro this home started ends once idle; one still there goes now.
  lavro=$(readlink -f "$build/bin/lavro")
  for processo in /proc/[0-9]*; do
    [ "$(readlink "$processo/exe" 2>/dev/null)" = "$lavro" ] || continue
    if { tr '\0' '\n' <"$processo/environ"; } 2>/dev/null | grep -qx "CORVENA_HOME=$home"; then
      kill "${processo#/proc/}" 2>/dev/null || true
    fi
  done
  rm -rf "$home"
}
trap termina EXIT
falha() {
  echo "velin68_xdotool: $*"
  if command -v import >/dev/null 2>&1; then
    import -window root "$home/tela.png" 2>/dev/null && cp "$home/tela.png" "$build/velin68_xdotool_falha.png" &&
      echo "a tela está em $build/velin68_xdotool_falha.png"
  fi
  exit 1
}

"$build/bin/in68" --home "$home" registrar >/dev/null
"$build/bin/in68" --home "$home" importar "$(dirname "$0")/../suite/standin/demo/DEMO.json" >/dev/null
empresa="$home/empresas/DEMO/IN"

# A display of its own: Xvfb picks a free number and writes it.
: >"$home/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$home/display" >"$home/xvfb.log" 2>&1 &
xvfb=$!
limite=$(($(date +%s) + 20))
until [ -s "$home/display" ]; do
  [ "$(date +%s)" -lt "$limite" ] || falha "o Xvfb não abriu um display: $(cat "$home/xvfb.log")"
  sleep 0.05
done
DISPLAY=":$(cat "$home/display")"
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export QV_LAVRO_OCIOSO_MS=500
# Under the sanitizers, the session bus library's own buffer is not ours.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_sistema.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

# The window whose whole title is $1, once shown (within 30 s).
janela() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
# Gives the window $1 the keyboard and waits until it has it. Without a
# window manager nobody else moves the focus.
foca() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  limite=$(($(date +%s) + 10))
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
    [ "$(date +%s)" -lt "$limite" ] || falha "a janela $1 não recebeu o teclado"
    xdotool windowfocus "$1" 2>/dev/null || true
    sleep 0.05
  done
}
# A shown window with the whole title $1 other than the window $2 (within 20 s).
outra_janela() {
  limite=$(($(date +%s) + 20))
  while [ "$(date +%s)" -lt "$limite" ]; do
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      [ "$w" = "$2" ] || { echo "$w"; return; }
    done
    sleep 0.05
  done
}
# Waits until no shown window has the whole title $1 (within 20 s).
fechou() {
  limite=$(($(date +%s) + 20))
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$limite" ] || falha "a janela \"$1\" não fechou"
    sleep 0.05
  done
}

"$build/bin/velin68" --home "$home" >"$home/saida" 2>"$home/erros" &
cliente=$!

# The chooser lists DEMO first and selected, user 1: Return opens it.
escolha=$(janela "Abrir Empresa")
[ -n "$escolha" ] || falha "o escolhedor de empresa não abriu"
foca "$escolha"
xdotool key Return
principal=$(janela "Velora IN68 - Comercial Aurora de Alimentos Ltda")
[ -n "$principal" ] || falha "o título não nomeia a empresa aberta: $(xdotool search --name . getwindowname %@ 2>/dev/null)"

# A click in the window, then Movimento > Gerar Arquivos > Contabilidade.
xdotool mousemove --window "$principal" 300 300 click 1
foca "$principal"
xdotool key alt+m g c
periodo=$(janela "Gerar Arquivos")
[ -n "$periodo" ] || falha "o diálogo do período não abriu"
foca "$periodo"
# The initial month is the company's first (01/2025); the final one is typed.
xdotool key Tab 0 3 2 0 2 5 Return
lista=$(janela "Arquivos Gerados")
[ -n "$lista" ] || falha "a lista dos arquivos gerados não abriu"

for nome in CNLC0125 CNLC0225 CNLC0325 CNSM0125 CNSM0225 CNSM0325 TBPlano TBHist; do
  test -s "$empresa/$nome.dat" || falha "falta $nome.dat: $(ls "$empresa")"
done
test ! -e "$empresa/CNLC0425.dat" || falha "gerou abril, fora do período digitado"

foca "$lista"
xdotool key Escape
fechou "Arquivos Gerados"
test "$(xdotool getwindowname "$principal")" = "Velora IN68 - Comercial Aurora de Alimentos Ltda" ||
  falha "o título mudou: $(xdotool getwindowname "$principal")"

# Cancelar with the mouse during a generation of the whole year. lavro is
# held still from the period's OK until the click, so that the stop meets the
# run before its second month whatever the machine's speed.
lavro=$(readlink -f "$build/bin/lavro")
servidor=""
for processo in /proc/[0-9]*; do
  [ "$(readlink "$processo/exe" 2>/dev/null)" = "$lavro" ] || continue
  if { tr '\0' '\n' <"$processo/environ"; } 2>/dev/null | grep -qx "CORVENA_HOME=$home"; then
    servidor=${processo#/proc/}
  fi
done
[ -n "$servidor" ] || falha "o lavro desta casa não está rodando"
foca "$principal"
xdotool key alt+m g c
periodo=$(janela "Gerar Arquivos")
[ -n "$periodo" ] || falha "o diálogo do período não abriu de novo"
foca "$periodo"
kill -STOP "$servidor"
xdotool key Tab 1 2 2 0 2 5 Return
progresso=$(janela "Velora IN68")
[ -n "$progresso" ] || { kill -CONT "$servidor"; falha "o diálogo de progresso não abriu"; }
# The button sits at the dialog's lower right corner.
eval "$(xdotool getwindowgeometry --shell "$progresso")"
xdotool mousemove --window "$progresso" $((WIDTH - 30)) $((HEIGHT - 17)) click 1
kill -CONT "$servidor"
aviso=$(outra_janela "Velora IN68" "$progresso")
[ -n "$aviso" ] || falha "o aviso da geração interrompida não abriu: Cancelar não chegou ao lavro"
foca "$aviso"
xdotool key Return
lista=$(janela "Arquivos Gerados")
[ -n "$lista" ] || falha "a lista dos arquivos gravados não abriu depois do aviso"
test -s "$empresa/CNLC0125.dat" || falha "falta CNLC0125.dat depois de Cancelar"
for mes in 04 06 09 12; do
  test ! -e "$empresa/CNLC${mes}25.dat" || falha "Cancelar não parou a geração: há CNLC${mes}25.dat"
done
foca "$lista"
xdotool key Escape
fechou "Arquivos Gerados"

# Arquivo > Sair ends the program.
foca "$principal"
xdotool key alt+a r
limite=$(($(date +%s) + 20))
while kill -0 "$cliente" 2>/dev/null; do
  [ "$(date +%s)" -lt "$limite" ] || falha "Arquivo > Sair não encerrou o velin68"
  sleep 0.05
done
status=0
wait "$cliente" || status=$?
cliente=""
test "$status" -eq 0 || falha "velin68 terminou com $status: $(cat "$home/erros")"
test ! -s "$home/erros" || falha "velin68 escreveu na saída de erros: $(cat "$home/erros")"
echo "velin68_xdotool: escolha, menus, período digitado, geração, lista e Cancelar conferidos"
