#!/bin/sh
# cmake --install of a build tree into a fresh prefix: the four programs,
# the demo company, the documents, the desktop entry, the icons and the
# manual pages land under it; the installed in68 takes the demo company from
# beside itself, and the installed client, server and viewer work together.
set -eu
build=$1
prefixo=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$prefixo" "$home"' EXIT
cmake --install "$build" --prefix "$prefixo" >/dev/null
for programa in in68 lavro lintor velin68; do
  test -x "$prefixo/bin/$programa" || { echo "falta bin/$programa"; exit 1; }
done
test -s "$prefixo/share/corvena/demo/DEMO.json" || { echo "falta a empresa DEMO"; exit 1; }
test -s "$prefixo/share/corvena/demo/DEMO-ECD-2025.txt" || { echo "falta a ECD da DEMO"; exit 1; }
test -s "$prefixo/share/doc/corvena_in68/in68.md" || { echo "faltam os documentos"; exit 1; }
"$prefixo/bin/in68" demo --help | grep -q "$prefixo/share/corvena/demo/DEMO.json" ||
  { echo "in68 demo não acha a empresa instalada"; exit 1; }
"$prefixo/bin/lavro" --version | grep -q "^lavro " || { echo "lavro --version"; exit 1; }

# The desktop's entry, the icon in every size, the manual pages.
entrada="$prefixo/share/applications/velin68.desktop"
grep -q '^Exec=velin68$' "$entrada" || { echo "velin68.desktop sem Exec"; exit 1; }
grep -q '^Categories=Office;Finance;$' "$entrada" || { echo "velin68.desktop sem categorias"; exit 1; }
grep -q '^Icon=velin68$' "$entrada" || { echo "velin68.desktop sem ícone"; exit 1; }
test -s "$prefixo/share/icons/hicolor/scalable/apps/velin68.svg" || { echo "falta o ícone SVG"; exit 1; }
for tamanho in 16 22 24 32 48 64 128 256; do
  test -s "$prefixo/share/icons/hicolor/${tamanho}x${tamanho}/apps/velin68.png" ||
    { echo "falta o ícone de $tamanho"; exit 1; }
done
for pagina in index conteudo abrir-empresa gerar-arquivos relatorios propriedades arquivos-gerados; do
  test -s "$prefixo/share/corvena/ajuda/$pagina.html" || { echo "falta a ajuda $pagina.html"; exit 1; }
done
visor="$prefixo/share/applications/lintor.desktop"
grep -q '^Exec=lintor -TV -E %f$' "$visor" || { echo "lintor.desktop sem Exec"; exit 1; }
grep -q '^NoDisplay=true$' "$visor" || { echo "lintor.desktop aparece nos menus"; exit 1; }
for pagina in velin68 lintor in68 lavro; do
  test -s "$prefixo/share/man/man1/$pagina.1" || { echo "falta a página de manual de $pagina"; exit 1; }
done

# --version and --help of the client print without a screen and open no window.
versao=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefixo/bin/velin68" --version 2>&1)
test "$versao" = "velin68 1.0.0" || { echo "velin68 --version: $versao"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefixo/bin/velin68" --help 2>&1 |
  grep -q "in68 registrar" || { echo "velin68 --help"; exit 1; }

# The installed programs together: in68 registers the installed lavro and
# imports the demo; the client opens it through that lavro, with nothing on
# standard error, and stays up until it is ended; the viewer writes the PDF
# of a report that the installed in68 asks the server for.
"$prefixo/bin/in68" --home "$home" registrar >/dev/null
"$prefixo/bin/in68" --home "$home" importar "$prefixo/share/corvena/demo/DEMO.json" >/dev/null
status=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  timeout 5 "$prefixo/bin/velin68" --home "$home" -EDEMO -U1 >"$home/saida" 2>"$home/erros" ||
  status=$?
test "$status" -eq 124 || { echo "velin68 terminou com $status: $(cat "$home/erros")"; exit 1; }
test ! -s "$home/erros" || { echo "velin68 escreveu na saída de erros: $(cat "$home/erros")"; exit 1; }
pgrep -f "^$prefixo/bin/lavro" >/dev/null || { echo "o cliente não iniciou o lavro instalado"; exit 1; }
"$prefixo/bin/in68" --home "$home" gerar -e DEMO -m CN -i 01/2025 -f 01/2025 >/dev/null
"$prefixo/bin/in68" --home "$home" acompanhamento -e DEMO -m CN -i 01/2025 -f 01/2025 \
  --pdf "$home/recibo.pdf" >/dev/null
test -s "$home/recibo.pdf" || { echo "o lintor instalado não gravou o PDF"; exit 1; }
