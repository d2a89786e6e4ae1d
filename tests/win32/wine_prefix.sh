#!/bin/sh
# Makes the test run's private Wine prefix once. Wine's null graphics driver lets the suites
# create real windows and message boxes without a display.
set -eu
prefix=$1
export WINEPREFIX="$prefix" WINEDEBUG=-all
if [ ! -f "$prefix/.gridsend-ready" ]; then
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
  touch "$prefix/.gridsend-ready"
fi
