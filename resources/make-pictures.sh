#!/bin/sh
# Writes the light and dark variants of every picture in pictures/src and the resource list.
# The sources carry colour tokens (@STROKE@, @ACCENT@, ...); each look gives them its values.
# Run after adding or changing a source picture; the outputs are kept in the repository.
set -eu
cd "$(dirname "$0")"

render() { # look, stroke, accent, note, note edge, alert, text
    mkdir -p "pictures/$1"
    rm -f "pictures/$1"/*.svg
    for src in pictures/src/*.svg; do
        sed -e "s/@STROKE@/$2/g" -e "s/@ACCENT@/$3/g" -e "s/@NOTE@/$4/g" \
            -e "s/@NOTEEDGE@/$5/g" -e "s/@ALERT@/$6/g" -e "s/@TEXT@/$7/g" \
            "$src" > "pictures/$1/$(basename "$src")"
    done
}

render light '#3A4150' '#1F6FEB' '#F5C242' '#A87700' '#F0772E' '#1F2937'
render dark '#D3D8E0' '#5AA2FF' '#E8B53A' '#FFE08A' '#FF8C4A' '#F1F3F5'

# Other files listed in velor.qrc (release notes, demo data) are kept as they are.
others=""
if [ -f velor.qrc ]; then
    others=$(grep '<file>' velor.qrc | grep -v '<file>pictures/' || true)
fi
{
    echo '<!DOCTYPE RCC>'
    echo '<RCC version="1.0">'
    echo '<qresource prefix="/">'
    echo '    <file>pictures/velor.svg</file>'
    if [ -n "$others" ]; then
        echo "$others"
    fi
    for f in pictures/light/*.svg pictures/dark/*.svg; do
        echo "    <file>$f</file>"
    done
    echo '</qresource>'
    echo '</RCC>'
} > velor.qrc.new
mv velor.qrc.new velor.qrc
