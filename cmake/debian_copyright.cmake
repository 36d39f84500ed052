# Makes the packages' machine-readable copyright file from LICENSE, so that
# the holder, the year and the licence's words have one home:
# cmake -DLICENSE=LICENSE -DCONTACT="name <address>" -DOUTPUT=copyright -P
file(READ ${LICENSE} licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(Permission is hereby granted.*[^\n])\n*$")
  message(FATAL_ERROR "${LICENSE}: not the MIT licence with one copyright line")
endif()
set(holder "${CMAKE_MATCH_1}")
set(terms "${CMAKE_MATCH_2}")
# A licence's text is a field's further lines: each starts with a blank, and
# an empty one is " .".
string(REPLACE "\n" "\n " terms " ${terms}")
string(REPLACE "\n \n" "\n .\n" terms "${terms}")
file(WRITE ${OUTPUT}
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: kolvex\n"
     "Upstream-Contact: ${CONTACT}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "Comment: The MIT licence, which Debian calls Expat.\n"
     "\n"
     "License: Expat\n"
     "${terms}\n")
