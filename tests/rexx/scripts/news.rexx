/* Headlines of today from page 2000 and the page of the first one. */
options noext_commands_as_funcs
parse arg host first count
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 7)
say 'headlines='RxZorRequestHeadlines(h, 'H', first, count)
say 'H.0='H.0
do i = 1 to H.0
  say 'H.'i'='H.i.date'|'H.i.time'|'H.i.page'|'H.i.text
end
say 'page='RxZorRequestNewsPage(h, 'P', H.1.page)
say 'P='P.date'|'P.time'|'P.page'|'translate(P.text, '||', '0d0a'x)
say 'missing='RxZorRequestNewsPage(h, 'M', 1999) RxZorLastError(h) symbol('M.TEXT')
say 'yesterday='RxZorRequestHeadlines(h, 'Y', first, count, 1) Y.0
call RxZorDisconnect h
exit 0
