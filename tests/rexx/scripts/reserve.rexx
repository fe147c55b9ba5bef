/* What a script sees of a stem filled with the reserve step (the test runs
   it with ZORREXX_STEM_RESERVE=always and =never).
   usage: reserve.rexx host */
options noext_commands_as_funcs
parse arg host .
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 7)

/* The default value stays. */
Q. = 'none'
Q.7777 = 'old'
say 'first='RxZorRequestStocks(h, 'Q', 2, 100) Q.0
say 'default='Q.9999.XLTP Q.101.XLTP Q.7777
do i = 1 to Q.0
  say 'Q.'i'='quoteLine(i)
end
saved = Q.60.XNAME

/* A caller variable named like a tail is still substituted. */
XLTP = 'LASTPRICE'
call RxZorRequestStocks h, 'T', 2, 60
drop XLTP
say 'symbolic='symbol('T.1.XLTP') (T.60.LASTPRICE == Q.60.XLTP)

/* A second call into the same stem. */
say 'second='RxZorRequestStocks(h, 'Q', 2, 70) Q.0 (Q.60.XNAME == saved) Q.71.XLTP

/* A stem exposed to a procedure. */
call fill
say 'exposed='P.0 (P.80.XNAME == Q.70.XNAME | P.80.XNAME <> '') symbol('P.80.XWPKN')
call RxZorDisconnect h
exit 0

fill: procedure expose h P.
  call RxZorRequestStocks h, 'P', 2, 80
  return

quoteLine: procedure expose Q.
  parse arg i
  return '|'Q.i.XPREV'|'Q.i.XZUPREV'|'Q.i.XPREVQ'|'Q.i.XPDD'|'Q.i.XOPPR'|'Q.i.XDHP'|'Q.i.XDLP,
      || '|'Q.i.XLTP'|'Q.i.XLTT'|'Q.i.XZULP'|'Q.i.XLTQ'|'Q.i.XTTQ'|'Q.i.XBMBP'|'Q.i.XBMBQ,
      || '|'Q.i.XBMAP'|'Q.i.XBMAQ'|'Q.i.XMABP'|'Q.i.XMAAP'|'Q.i.XOIQ'|'Q.i.XSMP'|'Q.i.XZUKA,
      || '|'Q.i.XWPKN'|'Q.i.XSYMBOL'|'Q.i.XNAME'|'Q.i.XEXMO'|'Q.i.XEXPR'|'Q.i.XTABLE,
      || '|'Q.i.XTREND'|'Q.i.XPERCENT'|'Q.i.XCHANGE
