#!/usr/bin/env bash
# Builds the Aho-Corasick peer (bench/peer/) offline with Debian's cargo and
# Debian's packaged crates as the only registry; prints the binary's path.
# Usage: bash bench/peer.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

BUILD=${1:-$ROOT/build-bench}
need_packages cargo librust-aho-corasick-dev librust-libc-dev

# A cargo home of our own: whatever the user's ~/.cargo says, crates come from
# /usr/share/cargo/registry and nothing is fetched.
export CARGO_HOME=$BUILD/peer/cargo-home
mkdir -p "$CARGO_HOME"
cat >"$CARGO_HOME/config.toml" <<'TOML'
[source.crates-io]
replace-with = "debian"

[source.debian]
directory = "/usr/share/cargo/registry"

[net]
offline = true
TOML
# Debian's compiler, not one that a rustup installation may put first on PATH.
RUSTC=/usr/bin/rustc /usr/bin/cargo build --quiet --release --offline \
    --manifest-path "$ROOT/bench/peer/Cargo.toml" --target-dir "$BUILD/peer/target" >&2
echo "$BUILD/peer/target/release/durevo-peer"
