/* Every incorrect call raises error 40 and sets no variables. */
options noext_commands_as_funcs
parse arg host
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call RxFuncAdd 'ZorDropFuncs', 'zorrexx', 'ZorDropFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 7)
call try "RxZorConnect('x')"
call try "RxZorConnect('127.0.0.1:1', 1)"
call try "RxZorDisconnect(0)"
call try "RxZorDisconnect(987654)"
call try "RxZorDisconnect()"
call try "RxZorRequestStockCount(h)"
call try "RxZorRequestStockCount('abc', 2)"
call try "RxZorRequestStocks(h, 'S', 2)"
call try "RxZorRequestStocks(h, 'S', 2, 1, 2, 3)"
call try "RxZorRequestStocks(0, 'S', 2, 3)"
call try "RxZorRequestNewStocks(h, 'S', 2, '24:00')"
call try "RxZorRequestNewStocks(h, 'S', 2, '12:60')"
call try "RxZorRequestNewStocks(h, 'S', 2, '12')"
call try "RxZorRequestNewStocks(h, 'S', 2, '9:3x')"
call try "RxZorRequestNewStocks(h, 'S', 2, '9:30:60')"
call try "RxZorRequestHeadlines(h, 'S', 2000)"
call try "RxZorRequestHeadlines(99, 'S', 2000, 5)"
call try "RxZorRequestNewsPage(h, 'S')"
call try "RxZorSetPriority()"
call try "RxZorSetPriority(2, 0, 1)"
call try "RxZorSetPriority(9)"
call try "RxZorSetPriority(2, 40)"
call try "RxZorSetPriority(1, 31)"
call try "RxZorRequestDiffStocks(h, 'x', 1, 2)"
call try "ZorLoadFuncs(1)"
call try "ZorDropFuncs(1)"
say 'untouched='symbol('S.0') symbol('S.1.XWPKN') symbol('S.DATE')
call RxZorDisconnect h
exit 0

try: procedure expose h
  parse arg expression
  signal on syntax name failed
  interpret 'answer = 'expression
  say expression '->' answer
  return
failed:
  say expression '-> error' rc
  return
