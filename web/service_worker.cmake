# Writes the page's service worker, SITE/sw.js, from TEMPLATE: every other file of SITE with the
# SHA-256 of its bytes, and the build's version, a hash of that list, which names the cache the
# files are kept in. Rewritten only when the list changes.
#
#   cmake -DSITE=DIR -DTEMPLATE=web/sw.js -P web/service_worker.cmake
file(GLOB names RELATIVE ${SITE} LIST_DIRECTORIES false ${SITE}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(list "")
set(LIGHTRECALL_SITE_FILES "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND list "${name} ${hash}\n")
  string(APPEND LIGHTRECALL_SITE_FILES "  \"${name}\": \"${hash}\",\n")
endforeach()
string(SHA256 version "${list}")
string(SUBSTRING ${version} 0 16 LIGHTRECALL_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
