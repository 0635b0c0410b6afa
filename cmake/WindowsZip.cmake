# The Windows zip: the two command-line programs in bin/, the element files
# in share/brindavel/Data beside it (where they look), the README and the
# licences. The windows stay Linux-only: Debian has no Qt for mingw-w64.
install(FILES ${BRINDAVEL_DATA_FILES} DESTINATION share/brindavel/Data COMPONENT cli)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION . COMPONENT cli)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION . RENAME COPYRIGHT.txt
        COMPONENT cli)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME brindavel-cli)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL cli)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
