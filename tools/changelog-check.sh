#!/usr/bin/env bash
# Succeeds when the changelog has a section for the version: a heading
# "## [VERSION]" or "## VERSION", with or without a date after it. The
# release asks it first, so that no version goes out undescribed.
#
#   bash tools/changelog-check.sh VERSION [CHANGELOG]   (default CHANGELOG.md)
set -euo pipefail
version=${1:?usage: changelog-check.sh VERSION [CHANGELOG]}
changelog=${2:-$(cd "$(dirname "$0")/.." && pwd)/CHANGELOG.md}
if [ ! -f "$changelog" ]; then
  echo "release: there is no $changelog to describe version $version" >&2
  exit 1
fi
escaped=${version//./\\.}
if ! grep -Eq "^## \[?$escaped\]?( |$)" "$changelog"; then
  echo "release: $changelog has no section for version $version; add one (## [$version] - YYYY-MM-DD) before releasing it" >&2
  exit 1
fi
