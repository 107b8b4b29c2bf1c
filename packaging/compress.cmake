# cmake -DTOOL=... -DSOURCE=... -DOUTPUT=... -DGZIP=... -P compress.cmake:
# runs TOOL (scdoc, or cat) with SOURCE as its input and writes its output,
# compressed with gzip -9n (no name or time in it, so the result is
# reproducible), to OUTPUT.
execute_process(COMMAND ${TOOL} INPUT_FILE ${SOURCE} OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed on ${SOURCE}")
endif()
execute_process(COMMAND ${GZIP} -9n INPUT_FILE ${OUTPUT}.tmp OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
file(REMOVE ${OUTPUT}.tmp)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${SOURCE}")
endif()
