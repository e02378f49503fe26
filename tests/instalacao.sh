#!/bin/sh
# cmake --install of a build tree into a fresh prefix: the three programs,
# the demo company and the documents land under it, and the installed in68
# takes the demo company from beside itself.
set -eu
build=$1
prefixo=$(mktemp -d)
trap 'rm -rf "$prefixo"' EXIT
cmake --install "$build" --prefix "$prefixo" >/dev/null
for programa in in68 lavro lintor; do
  test -x "$prefixo/bin/$programa" || { echo "falta bin/$programa"; exit 1; }
done
test -s "$prefixo/share/corvena/demo/DEMO.json" || { echo "falta a empresa DEMO"; exit 1; }
test -s "$prefixo/share/corvena/demo/DEMO-ECD-2025.txt" || { echo "falta a ECD da DEMO"; exit 1; }
test -s "$prefixo/share/doc/corvena_in68/in68.md" || { echo "faltam os documentos"; exit 1; }
"$prefixo/bin/in68" demo --help | grep -q "$prefixo/share/corvena/demo/DEMO.json" ||
  { echo "in68 demo não acha a empresa instalada"; exit 1; }
"$prefixo/bin/lavro" --version | grep -q "^lavro " || { echo "lavro --version"; exit 1; }
