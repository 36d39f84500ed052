# Sets the manual page's Windows text (register Wi set) as plain ASCII with
# CR LF line ends, for the Windows package:
# cmake -DGROFF=... -DPAGE=kolvex.1 -DTEXT=KOLVEX.TXT -P
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -rLL=78n -rWi=1 ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not set ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
