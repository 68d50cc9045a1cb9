# Builds the web document in ui/ with Vite into the build tree, running
# `npm ci` first when ui/node_modules is missing or older than the lock file.
# The page's version comes from project(VERSION) in the top CMakeLists.txt.
# The output folder feeds the embedded asset table.
find_program(NPM_EXECUTABLE npm REQUIRED)

set(QUORIX_UI_DIR ${CMAKE_SOURCE_DIR}/ui)
set(QUORIX_UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
set(QUORIX_UI_STAMP ${CMAKE_BINARY_DIR}/ui-dist.stamp)

file(GLOB_RECURSE QUORIX_UI_SOURCES CONFIGURE_DEPENDS
     ${QUORIX_UI_DIR}/src/*
     ${QUORIX_UI_DIR}/public/*)
list(FILTER QUORIX_UI_SOURCES EXCLUDE REGEX "\\.test\\.tsx?$")

add_custom_command(
  OUTPUT ${QUORIX_UI_STAMP}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/npm-ci-if-stale
  COMMAND ${NPM_EXECUTABLE} run --silent build -- --outDir ${QUORIX_UI_DIST} --emptyOutDir --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch ${QUORIX_UI_STAMP}
  WORKING_DIRECTORY ${QUORIX_UI_DIR}
  DEPENDS ${QUORIX_UI_SOURCES}
          ${QUORIX_UI_DIR}/index.html
          ${QUORIX_UI_DIR}/package.json
          ${QUORIX_UI_DIR}/package-lock.json
          ${QUORIX_UI_DIR}/vite.config.ts
          ${QUORIX_UI_DIR}/tsconfig.json
          ${QUORIX_UI_DIR}/tools/projectVersion.mjs
          ${CMAKE_SOURCE_DIR}/CMakeLists.txt
  COMMENT "Building the web document"
  VERBATIM)
add_custom_target(web_document DEPENDS ${QUORIX_UI_STAMP})
