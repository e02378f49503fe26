#!/usr/bin/env bash
# Interleaved rounds of `in68 importar` over descriptions, the program under
# measure beside a baseline build (another in68, e.g. main's), each into a
# fresh home: wall and user seconds, peak resident memory, the peak over the
# file's size, records a second, and the load average before each run.
#
#   mede_importacao.sh ROUNDS NEW_IN68 OLD_IN68 FILE.json [FILE.json ...]
#
# OLD_IN68 may be "-" for none. The descriptions come from gera_descricao.py
# (entries) and gera_secoes.py (bills, settlements, movements).
set -euo pipefail
rodadas=$1 novo=$2 velho=$3
shift 3
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
printf '%-14s %-4s %5s %8s %8s %9s %6s %10s %5s\n' file prog round wall user peak_MB xfile records/s load
for ((r = 1; r <= rodadas; r++)); do
  for arquivo in "$@"; do
    tamanho=$(stat -c %s "$arquivo")
    for par in "new:$novo" "old:$velho"; do
      nome=${par%%:*} programa=${par#*:}
      [ "$programa" = "-" ] && continue
      rm -rf "$trabalho/home"
      carga=$(cut -d' ' -f1 /proc/loadavg)
      /usr/bin/time -f '%e %U %M' -o "$trabalho/tempo" \
        "$programa" --home "$trabalho/home" importar "$arquivo" >"$trabalho/saida"
      read -r parede usuario pico <"$trabalho/tempo"
      # The records counted in the program's summary line.
      registros=$(grep -o '[0-9]\+ \(lançamentos\|títulos\|baixas\|movimentos de estoque\)' \
        "$trabalho/saida" | awk '{s += $1} END {print s + 0}')
      awk -v f="$(basename "$arquivo")" -v n="$nome" -v r="$r" -v w="$parede" -v u="$usuario" \
        -v p="$pico" -v t="$tamanho" -v g="$registros" -v l="$carga" 'BEGIN {
          printf "%-14s %-4s %5d %8.2f %8.2f %9.1f %6.2f %10.0f %5s\n",
            f, n, r, w, u, p / 1024, p * 1024 / t, g / w, l }'
    done
  done
done
