#!/bin/sh
# Builds the app from this source folder and installs it into the prefix
# build/Varnel, whose app tree (lib/varnel) the app's source-build update
# swaps in for the running one. The
# new tree is made beside it and renamed into place, so a running build
# that is build/Varnel itself is never overwritten in place.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/app --target Varnel varnel-pty varnel varnel-picture
rm -rf build/Varnel.new
cmake --install build/app --prefix "$PWD/build/Varnel.new"
rm -rf build/Varnel
mv build/Varnel.new build/Varnel
