#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with its default
# data folder ("Tabelas" beside the program, build/Tabelas).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The data folder beside the program: the program then takes it without asking.
mkdir -p build/Tabelas
exec ./build/vymarii "$@"
