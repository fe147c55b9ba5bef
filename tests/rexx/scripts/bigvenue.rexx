/* The whole of a large venue into one stem.
   usage: bigvenue.rexx host */
options noext_commands_as_funcs
parse arg host .
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 1)
count = RxZorRequestStockCount(h, 2)
t = time('R')
rc = RxZorRequestStocks(h, 'S', 2, count)
say 'seconds='format(time('E'), , 3)
say 'venue='count rc S.0
say 'first='S.1.XWPKN
say 'last='S.count.XWPKN
exit 0
