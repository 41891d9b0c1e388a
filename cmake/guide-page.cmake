# Run at build time: one page of the authors' guide, docs/authoring*.md as
# HTML that opens from the archive's folder with a double click, in every
# browser back to the one of Windows XP: the pictures beside it, no script,
# nothing fetched, the encoding said in the page itself.
#   cmake -DSOURCE=md -DOUTPUT=html -DCMARK=cmark-gfm -DPAGE_LANG=cs|en
#         -DACCESS_CODE=word -DSOURCE_ACCESS_CODE=word -P guide-page.cmake
file(READ "${SOURCE}" md)

# The guide's sources link each other and the examples as they lie in docs/;
# in the archive the pages lie in navod/, the examples in priklady/.
string(REPLACE "](authoring.cs.md)" "](navod.html)" md "${md}")
string(REPLACE "](authoring.md)" "](guide.html)" md "${md}")
string(REPLACE "](examples/" "](../priklady/" md "${md}")
# The editor's access word is this build's.
string(FIND "${md}" "${SOURCE_ACCESS_CODE}" at)
if(at LESS 0)
  message(FATAL_ERROR "${SOURCE} no longer names the access word ${SOURCE_ACCESS_CODE}: see cmake/guide.cmake")
endif()
string(REPLACE "${SOURCE_ACCESS_CODE}" "${ACCESS_CODE}" md "${md}")

string(REGEX MATCH "^# ([^\n]*)" _ "${md}")
set(title "${CMAKE_MATCH_1}")
string(REPLACE "`" "" title "${title}")

get_filename_component(name "${OUTPUT}" NAME)
set(converted "${OUTPUT}.md")
file(WRITE "${converted}" "${md}")
execute_process(COMMAND "${CMARK}" --to html --extension table "${converted}"
  OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${CMARK} could not convert ${SOURCE}")
endif()
file(REMOVE "${converted}")

set(page "<!DOCTYPE html>
<html lang=\"${PAGE_LANG}\">
<head>
<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">
<title>${title}</title>
<style type=\"text/css\">
body { font-family: Verdana, Tahoma, Arial, sans-serif; font-size: 90%; line-height: 1.45; margin: 1em 2em; max-width: 62em; }
pre { background: #f2f2f2; border: 1px solid #ccc; padding: 0.5em; overflow: auto; }
code, pre { font-family: \"Courier New\", Courier, monospace; }
table { border-collapse: collapse; }
th, td { border: 1px solid #aaa; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
img { border: 0; }
</style>
</head>
<body>
${body}</body>
</html>
")
file(WRITE "${OUTPUT}.new" "${page}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
