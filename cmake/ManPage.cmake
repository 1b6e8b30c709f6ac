# cmake -DPROGRAM=kelvora-server -DOUT=kelvora-server.1 -DVERSION=x -P ManPage.cmake: the
# program's --help as a manual page (the text kept as it is, in a no-fill block).
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
# roff: a backslash is written \e; a line that starts with . or ' would be a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "(^|\n)-" "\\1\\\\-" help "${help}")
file(WRITE ${OUT} ".TH KELVORA-SERVER 1 \"\" \"kelvora-server ${VERSION}\" \"Mirelune\"
.SH NAME
kelvora-server \\- the Mirelune training server
.SH SYNOPSIS
.B kelvora-server
.I COMMAND
[\\fIOPTION\\fR]...
.SH DESCRIPTION
.nf
${help}.fi
.SH FILES
.TP
.I /etc/kelvora/kelvora-server.conf
the settings of the service (\\fBserve \\-\\-config\\fR)
.TP
.I /var/lib/kelvora
the data folder of the service
.SH SEE ALSO
.BR systemctl (1),
.BR journalctl (1)
")
