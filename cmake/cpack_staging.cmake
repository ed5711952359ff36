# Run by cpack for every package once its files are staged: each file and
# folder gets the release's time (SOURCE_DATE_EPOCH, which
# cpack_generators.cmake set) and the permissions of a umask of 022, so
# that the archives hold the same bytes under any umask and at any time.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
