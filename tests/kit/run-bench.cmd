@echo off
rem Measures the figures a user sees; the table also goes to bench-results.md.
setlocal
"%~dp0bench\run_bench.exe" %*
exit /b %ERRORLEVEL%
