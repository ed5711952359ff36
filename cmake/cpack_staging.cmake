# Run by cpack for every archive once its files are staged: each file and
# folder gets the release's time (SOURCE_DATE_EPOCH) and the permissions of
# a umask of 022, so that the archives hold the same bytes under any umask
# and at any time; a ZIP's times (local times, as the format has them) are
# written in UTC.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC)
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch --no-dereference --date=@${CPACK_SOURCE_DATE_EPOCH} {} +
  COMMAND_ERROR_IS_FATAL ANY)
