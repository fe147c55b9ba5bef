/* Stock lists from a server that pages and one that sends more than asked.
   usage: hostile.rexx host */
options noext_commands_as_funcs
parse arg host .
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 1)
say 'five='RxZorRequestStocks(h, 'F', 2, 5) F.0 F.5.XWPKN symbol('F.6.XWPKN')
say 'paged='RxZorRequestStocks(h, 'P', 2, 12345) P.0 P.1.XWPKN P.9999.XWPKN P.10000.XWPKN P.12345.XWPKN
say 'tenThousand='RxZorRequestStocks(h, 'T', 2, 10000) T.0 T.10000.XWPKN
say 'whole='RxZorRequestStocks(h, 'W', 2, 20000) W.0 W.12345.XWPKN
say 'new='RxZorRequestNewStocks(h, 'N', 2, '00:00') N.0
exit 0
