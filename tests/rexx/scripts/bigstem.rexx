/* Every quote of a venue into one stem; prints one line per quote.
   usage: bigstem.rexx host venue */
options noext_commands_as_funcs
parse arg host venue .
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 7)
n = RxZorRequestStockCount(h, venue)
say 'rc='RxZorRequestStocks(h, 'Q', venue, n)
say 'Q.0='Q.0
do i = 1 to Q.0
  say 'Q.'i'='quoteLine(i)
end
call RxZorDisconnect h
exit 0

quoteLine: procedure expose Q.
  parse arg i
  return '|'Q.i.XPREV'|'Q.i.XZUPREV'|'Q.i.XPREVQ'|'Q.i.XPDD'|'Q.i.XOPPR'|'Q.i.XDHP'|'Q.i.XDLP,
      || '|'Q.i.XLTP'|'Q.i.XLTT'|'Q.i.XZULP'|'Q.i.XLTQ'|'Q.i.XTTQ'|'Q.i.XBMBP'|'Q.i.XBMBQ,
      || '|'Q.i.XBMAP'|'Q.i.XBMAQ'|'Q.i.XMABP'|'Q.i.XMAAP'|'Q.i.XOIQ'|'Q.i.XSMP'|'Q.i.XZUKA,
      || '|'Q.i.XWPKN'|'Q.i.XSYMBOL'|'Q.i.XNAME'|'Q.i.XEXMO'|'Q.i.XEXPR'|'Q.i.XTABLE,
      || '|'Q.i.XTREND'|'Q.i.XPERCENT'|'Q.i.XCHANGE
