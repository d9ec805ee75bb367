# Runs one scenario script with a fresh data directory; fails the test when askisi exits non-zero.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${EXE} run ${ARGS} --data ${DATA} --seed 1 --script ${SCRIPT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "askisi run exited with ${rc}")
endif()
