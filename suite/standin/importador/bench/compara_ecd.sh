#!/usr/bin/env bash
# The ECD import beside the JSON import of the same books:
#
#   compara_ecd.sh [IN68] [PARTIDAS]
#
# writes an ECD of PARTIDAS partidas (default 2,000,000; gera_ecd.py), turns
# it into our JSON description (in68 importar --ecd --json), imports each
# into its own fresh installation and prints, for each, the file's size, the
# wall and user time, the peak resident set (/usr/bin/time) and its ratio to
# the file, and the partidas a second. Everything goes into a temporary
# directory, removed at the end.
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
in68=${1:-$aqui/../../../../build/bin/in68}
partidas=${2:-2000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

python3 "$aqui/gera_ecd.py" "$dir/livro.txt" "$partidas"
mkdir "$dir/ecd" "$dir/json"
"$in68" --home "$dir/ecd" importar --ecd "$dir/livro.txt" --codigo GRANDE --json "$dir/livro.json" \
  >/dev/null

mede() {  # NOME ARQUIVO HOME ARGUMENTOS...
  local nome=$1 arquivo=$2 home=$3
  shift 3
  /usr/bin/time -f '%e %U %M' -o "$dir/tempo" "$in68" --home "$home" importar "$@" >/dev/null
  read -r wall user kb <"$dir/tempo"
  local bytes
  bytes=$(stat -c %s "$arquivo")
  awk -v n="$nome" -v b="$bytes" -v w="$wall" -v u="$user" -v k="$kb" -v p="$partidas" 'BEGIN {
    printf "%-5s %8.1f MB %8.2f s %8.2f s %8.0f MB %6.2f x %10.0f partidas/s\n",
      n, b / 1e6, w, u, k / 1024, k * 1024 / b, p / w }'
}

echo "importação de $partidas partidas ($(nproc) núcleos, carga $(cut -d' ' -f1 /proc/loadavg))"
printf "%-5s %11s %10s %10s %11s %8s %21s\n" "" "arquivo" "real" "usuário" "pico" "pico/arq" \
  "ritmo (tempo real)"
mede ECD "$dir/livro.txt" "$dir/ecd" --ecd "$dir/livro.txt" --codigo GRANDE
mede JSON "$dir/livro.json" "$dir/json" "$dir/livro.json"
