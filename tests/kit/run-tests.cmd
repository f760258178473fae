@echo off
rem Runs the kit's tests one after the other; run-tests.cmd NAME runs one.
rem The runner tells a double click from a console by the command line.
setlocal
set "HOLTSCAN_KIT_CMDLINE=%CMDCMDLINE%"
"%~dp0bin\run_kit.exe" %*
exit /b %ERRORLEVEL%
