# Sets a manual page as plain ASCII text with CR LF line ends for a ZIP,
# in the text of one build (REGISTER: Wi for Windows, Do for DOS); ASCII
# reads the same in code page 437 as anywhere else:
# cmake -DGROFF=... -DPAGE=kolvex.1 -DREGISTER=Wi -DTEXT=KOLVEX.TXT -P
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -rLL=78n -r${REGISTER}=1 ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not set ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
