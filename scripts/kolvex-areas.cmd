@echo off
rem kolvex-areas DIR COLUMN: trims the FILES.BBS of every file area
rem directly below DIR, keeps the old list as FILES.BAK and puts the result
rem in its place under the list's own name. It reads no key and waits for
rem none, so that it runs from the Task Scheduler and from a BBS's event
rem scripts. Status: 0 when every area that holds a list was trimmed; 1
rem when an area failed or none holds a list; 2 for a wrong command line
rem or no kolvex.exe to run.
setlocal EnableExtensions DisableDelayedExpansion

if "%~1"=="/?" goto help
if /i "%~1"=="-h" goto help
if /i "%~1"=="--help" goto help
if "%~2"=="" goto usage
if not "%~3"=="" goto usage
set "top=%~1"
set "column=%~2"
set "attributes="
for %%D in ("%top%") do set "attributes=%%~aD"
if not "%attributes:~0,1%"=="d" goto notdirectory
if not defined KOLVEX set "KOLVEX=%~dp0kolvex.exe"
if not exist "%KOLVEX%" goto nokolvex
rem kolvex runs from inside each area, where a path from here leads nowhere.
for %%K in ("%KOLVEX%") do set "KOLVEX=%%~fK"

rem kolvex's screen text goes into the log, one area at a time; the
rem failures are kept and shown after the last area, since a kolvex run
rem may clear the console.
:name
set "work=%TEMP%\kolvex-areas-%RANDOM%"
if exist "%work%.log" goto name
if exist "%work%.err" goto name
set "log=%work%.log"
set "failures=%work%.err"
type nul >"%failures%"

set /a trimmed=0, failed=0, skipped=0
rem From inside DIR: a pattern with a path before it finds nothing in some
rem cmd.exe versions.
pushd "%top%"
set "topfull=%CD%"
rem The name is handed over in a variable: call would expand a % in it
rem again and double its ^.
for /d %%A in (*) do (
  set "name=%%A"
  call :area
)
popd

setlocal EnableDelayedExpansion
type "!failures!" >&2
echo:kolvex-areas: trimmed !trimmed!, failed !failed!, skipped !skipped! (no FILES.BBS^) below !top!
set /a worked=trimmed + failed
if !worked! equ 0 >&2 echo:kolvex-areas: no directory below !top! holds a FILES.BBS
endlocal
del /q "%log%" "%failures%" 2>nul
if %failed% equ 0 if %trimmed% gtr 0 exit /b 0
exit /b 1

rem One area. The list is found by its own name on the disk, whatever its
rem case, so that the result replaces that file.
:area
set "area=%topfull%\%name%"
if not exist "%area%\FILES.BBS" (
  set /a skipped+=1
  goto :eof
)
set "list="
for /f "delims=" %%L in ('dir /b /a-d "%area%\FILES.BBS"') do set "list=%%L"
if not defined list (
  set /a skipped+=1
  goto :eof
)
rem An old result must not pass for this run's.
del /f /q "%area%\FILES.$$$" 2>nul
if exist "%area%\FILES.$$$" (
  set "reason=an old FILES.$$$ could not be removed"
  goto failedarea
)
rem A directory named FILES.BAK would take the copy, and del would empty it.
set "attributes="
for %%B in ("%area%\FILES.BAK") do set "attributes=%%~aB"
if "%attributes:~0,1%"=="d" (
  set "reason=FILES.BAK is a directory"
  goto failedarea
)
pushd "%area%"
"%KOLVEX%" "%list%" "%column%" <nul >"%log%" 2>&1
set "status=%errorlevel%"
popd
if "%status%"=="0" goto replace
rem A failing kolvex ends with status 255 and its report as the last line
rem it wrote; any other status (a break) has no report.
set "reason=kolvex: ended with status %status%"
if not "%status%"=="255" goto failedarea
for /f "usebackq delims=" %%M in ("%log%") do set "reason=kolvex: %%M"
goto failedarea

:replace
del /f /q "%area%\FILES.BAK" 2>nul
copy /y "%area%\%list%" "%area%\FILES.BAK" >nul 2>&1
if errorlevel 1 (
  set "reason=FILES.BAK could not be written"
  goto failedarea
)
move /y "%area%\FILES.$$$" "%area%\%list%" >nul 2>&1
if errorlevel 1 (
  set "reason=FILES.$$$ could not be moved onto its list"
  goto failedarea
)
set /a trimmed+=1
goto :eof

:failedarea
set /a failed+=1
setlocal EnableDelayedExpansion
>>"!failures!" echo:kolvex-areas: !area!: !reason!; its list is as it was
endlocal
rem Some cmd.exe versions take endlocal for a change of directory too.
cd /d "%topfull%"
goto :eof

:help
echo usage: kolvex-areas DIR COLUMN
echo Trims the FILES.BBS of every directory directly below DIR at COLUMN with
echo kolvex, and keeps each old list beside it as FILES.BAK.
exit /b 0

:usage
>&2 echo usage: kolvex-areas DIR COLUMN
exit /b 2

:notdirectory
setlocal EnableDelayedExpansion
>&2 echo:kolvex-areas: !top! is not a directory
exit /b 2

:nokolvex
setlocal EnableDelayedExpansion
>&2 echo:kolvex-areas: cannot run !KOLVEX!: put kolvex.exe beside kolvex-areas.cmd or name it in KOLVEX
exit /b 2
