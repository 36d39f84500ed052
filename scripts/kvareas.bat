@ECHO OFF
REM KVAREAS COLUMN AREA [AREA ...]: trims the FILES.BBS of each file area
REM named, a directory directly below the current one, keeps the old list
REM as FILES.BAK and puts the result in its place. It reads no key, so it
REM runs from a BBS's nightly event. COMMAND.COM gives a batch file no
REM exit status of its own, so KVAREAS.ERR tells: it is left in the
REM current directory, naming every area that failed, exactly when some
REM area was not trimmed. KVAREAS.LOG holds what each KOLVEX wrote.
REM Written for COMMAND.COM of DOS 3.3: no SETLOCAL, no CALL of a label,
REM no arithmetic, labels of at most eight characters, and a blank before
REM every redirection, so that no shell takes a digit for a handle.
IF "%2"=="" GOTO USAGE
SET KVCOL=%1
SET KVEXE=%KOLVEX%
IF "%KVEXE%"=="" SET KVEXE=KOLVEX
REM Set while every area so far was trimmed. A full environment refuses a
REM SET but never the clearing of one, so a lost SET can only keep
REM KVAREAS.ERR, never take it away after a failure.
SET KVALL=1
REM KVAREAS.ERR is there from now on, so that a run cut short counts as
REM failed; it also marks this directory, which each area is entered from
REM and returned to. Each KOLVEX clears the screen, so the failures are
REM shown again after the last area.
ECHO KVAREAS: areas not trimmed, their lists as they were: > KVAREAS.ERR
ECHO KVAREAS: column %KVCOL% > KVAREAS.LOG
SHIFT

:NEXT
IF "%1"=="" GOTO DONE
IF NOT EXIST %1\NUL GOTO NODIR
REM An area further down could not be left again with CD .. (COMMAND.COM
REM cannot remember a directory), and the next area would be sought there.
IF NOT EXIST %1\..\KVAREAS.ERR GOTO NOTBELOW
IF NOT EXIST %1\FILES.BBS GOTO NOLIST
IF EXIST %1\FILES.BAK\NUL GOTO BAKDIR
CD %1
REM CD to a directory of another drive leaves this one current.
IF EXIST KVAREAS.ERR GOTO NOTMOVED
REM An old result must not pass for this run's.
IF EXIST FILES.$$$ DEL FILES.$$$
IF EXIST FILES.$$$ GOTO OLDRES
ECHO KVAREAS: %1 >> ..\KVAREAS.LOG
%KVEXE% FILES.BBS %KVCOL% >> ..\KVAREAS.LOG
REM A KOLVEX that could not be started leaves ERRORLEVEL as it was.
IF ERRORLEVEL 1 GOTO FAILED
IF NOT EXIST FILES.$$$ GOTO NORUN
IF EXIST FILES.BAK DEL FILES.BAK
IF EXIST FILES.BAK GOTO OLDBAK
REN FILES.BBS FILES.BAK
IF NOT EXIST FILES.BAK GOTO NOBAK
REN FILES.$$$ FILES.BBS
IF NOT EXIST FILES.BBS GOTO NOMOVE
CD ..
ECHO KVAREAS: %1 trimmed
ECHO KVAREAS: %1 trimmed >> KVAREAS.LOG
SHIFT
GOTO NEXT

:FAILED
REM KOLVEX itself ends with 255 after its message and 130 after a break;
REM any other level comes from a KOLVEX that never ran (DOS could not
REM load it), and the log has no message to tell why.
IF ERRORLEVEL 255 GOTO MESSAGE
IF ERRORLEVEL 130 IF NOT ERRORLEVEL 131 GOTO MESSAGE
REM The level digit by digit: a batch file can only compare it, and not
REM every shell has FOR. Some shells take a bound past 255 less 256, so
REM none is asked.
SET KVH=
IF ERRORLEVEL 100 SET KVH=1
IF ERRORLEVEL 200 SET KVH=2
SET KVT=
IF NOT "%KVH%"=="" SET KVT=0
IF ERRORLEVEL %KVH%10 SET KVT=1
IF ERRORLEVEL %KVH%20 SET KVT=2
IF ERRORLEVEL %KVH%30 SET KVT=3
IF ERRORLEVEL %KVH%40 SET KVT=4
IF ERRORLEVEL %KVH%50 SET KVT=5
IF NOT "%KVH%"=="2" IF ERRORLEVEL %KVH%60 SET KVT=6
IF NOT "%KVH%"=="2" IF ERRORLEVEL %KVH%70 SET KVT=7
IF NOT "%KVH%"=="2" IF ERRORLEVEL %KVH%80 SET KVT=8
IF NOT "%KVH%"=="2" IF ERRORLEVEL %KVH%90 SET KVT=9
SET KVU=0
IF ERRORLEVEL %KVH%%KVT%1 SET KVU=1
IF ERRORLEVEL %KVH%%KVT%2 SET KVU=2
IF ERRORLEVEL %KVH%%KVT%3 SET KVU=3
IF ERRORLEVEL %KVH%%KVT%4 SET KVU=4
IF ERRORLEVEL %KVH%%KVT%5 SET KVU=5
IF NOT "%KVH%%KVT%"=="25" IF ERRORLEVEL %KVH%%KVT%6 SET KVU=6
IF NOT "%KVH%%KVT%"=="25" IF ERRORLEVEL %KVH%%KVT%7 SET KVU=7
IF NOT "%KVH%%KVT%"=="25" IF ERRORLEVEL %KVH%%KVT%8 SET KVU=8
IF NOT "%KVH%%KVT%"=="25" IF ERRORLEVEL %KVH%%KVT%9 SET KVU=9
CD ..
ECHO KVAREAS: %1: KOLVEX did not run, ERRORLEVEL %KVH%%KVT%%KVU% >> KVAREAS.ERR
SET KVH=
SET KVT=
SET KVU=
GOTO BAD
:MESSAGE
CD ..
ECHO KVAREAS: %1: KOLVEX failed, its message is in KVAREAS.LOG >> KVAREAS.ERR
GOTO BAD
:NORUN
CD ..
ECHO KVAREAS: %1: KOLVEX did not run or left no FILES.$$$ >> KVAREAS.ERR
GOTO BAD
:OLDRES
CD ..
ECHO KVAREAS: %1: an old FILES.$$$ could not be removed >> KVAREAS.ERR
GOTO BAD
:OLDBAK
CD ..
ECHO KVAREAS: %1: an old FILES.BAK could not be removed >> KVAREAS.ERR
GOTO BAD
:NOBAK
CD ..
ECHO KVAREAS: %1: FILES.BBS could not be renamed FILES.BAK >> KVAREAS.ERR
GOTO BAD
:NOMOVE
REN FILES.BAK FILES.BBS
CD ..
ECHO KVAREAS: %1: FILES.$$$ could not be renamed FILES.BBS >> KVAREAS.ERR
GOTO BAD
:NOTMOVED
ECHO KVAREAS: %1: not entered; give its name in this directory >> KVAREAS.ERR
GOTO BAD
:NODIR
ECHO KVAREAS: %1: no such directory >> KVAREAS.ERR
GOTO BAD
:NOTBELOW
ECHO KVAREAS: %1: not directly below this directory >> KVAREAS.ERR
GOTO BAD
:NOLIST
ECHO KVAREAS: %1: no FILES.BBS there >> KVAREAS.ERR
GOTO BAD
:BAKDIR
ECHO KVAREAS: %1: FILES.BAK is a directory >> KVAREAS.ERR
GOTO BAD

:BAD
SET KVALL=
ECHO KVAREAS: %1 not trimmed, see KVAREAS.ERR
ECHO KVAREAS: %1 not trimmed >> KVAREAS.LOG
SHIFT
GOTO NEXT

:DONE
IF "%KVALL%"=="1" GOTO ALLDONE
ECHO KVAREAS: some areas were not trimmed:
TYPE KVAREAS.ERR
ECHO KVAREAS: some areas were not trimmed, see KVAREAS.ERR >> KVAREAS.LOG
GOTO END
:ALLDONE
DEL KVAREAS.ERR
ECHO KVAREAS: every area named was trimmed
ECHO KVAREAS: every area named was trimmed >> KVAREAS.LOG
GOTO END

:USAGE
ECHO usage: KVAREAS COLUMN AREA [AREA ...]
ECHO Trims the FILES.BBS of each AREA, a directory below this one, at
ECHO COLUMN with KOLVEX, and keeps each old list there as FILES.BAK.
ECHO KVAREAS.ERR is left here, naming them, when areas were not trimmed.
:END
SET KVCOL=
SET KVEXE=
SET KVALL=
