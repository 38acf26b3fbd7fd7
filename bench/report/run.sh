#!/usr/bin/env bash
# Runs each report benchmark in its own process, so that its peak memory is its own.
# Usage: bench/report/run.sh <build folder>
set -euo pipefail
bench="${1:-build}/bench/report/bench_report"
for name in BM_CardList_Prepare BM_CardList_PrepareAndPdf BM_Statement_PrepareAndPdf \
            BM_LibreOffice_CsvToPdf; do
    "$bench" --benchmark_filter="^${name}/" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "^BM_"
done
