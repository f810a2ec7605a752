# Writes the bash completion: TEMPLATE with the command table GILLHAM prints
# (gillham --completion-table) in place, to OUTPUT.
execute_process(COMMAND "${GILLHAM}" --completion-table
                OUTPUT_VARIABLE GILLHAM_COMPLETION_TABLE
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR GILLHAM_COMPLETION_TABLE STREQUAL "")
    message(FATAL_ERROR "${GILLHAM} --completion-table failed: ${result}")
endif()
if(GILLHAM_COMPLETION_TABLE MATCHES "'")
    message(FATAL_ERROR "the command table holds a quote, which the script cannot carry")
endif()
string(STRIP "${GILLHAM_COMPLETION_TABLE}" GILLHAM_COMPLETION_TABLE)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
