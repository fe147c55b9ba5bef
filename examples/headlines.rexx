/* headlines.rexx: today's headlines of a block of pages and the first page.
   usage: regina ./headlines.rexx [host [first-page [page-count]]] */
options noext_commands_as_funcs
parse arg host first count .
if host = '' then host = 'localhost'
if first = '' then first = 2000
if count = '' then count = 10

if RxFuncAdd('ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs') <> 0 then do
  say 'The ZORREXX package (libzorrexx.so) cannot be loaded. Install it with'
  say '"cmake --install build" (as root: it runs ldconfig), or point'
  say 'LD_LIBRARY_PATH at the directory that holds it (build/lib in a build tree).'
  exit 1
end
call ZorLoadFuncs
h = RxZorConnect(host, 1)
if h < 0 then do
  say 'no connection to' host
  exit 1
end

if RxZorRequestHeadlines(h, 'hl', first, count) <> 0 then do
  say 'no reply from' host
  exit 1
end
say hl.0 'headlines from page' first
do i = 1 to hl.0
  say hl.i.date hl.i.time right(hl.i.page, 6) ' ' hl.i.text
end
if hl.0 = 0 then exit 0

call RxZorRequestNewsPage h, 'page', hl.1.page
say
say 'Page' page.page 'of' page.date page.time
say copies('-', 60)
text = translate(page.text, ' ', '0d'x)
do while text <> ''
  parse var text line '0a'x text
  say line
end
call RxZorDisconnect h
exit 0
