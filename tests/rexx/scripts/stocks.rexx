/* Stock count and stock lists in the 4-, 5- and 7-argument forms, new
   stocks since a time; prints one line per variable the test compares. */
options noext_commands_as_funcs
parse arg host optionNumber optionExpiry optionStrike
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 7)
say 'handle='h
say 'count='RxZorRequestStockCount(h, 2)
say 'rc4='RxZorRequestStocks(h, 'A', 2, 3)
call show 'A'
say 'rc5='RxZorRequestStocks(h, 'B', 2, A.2.XWPKN, 2)
call show 'B'
say 'rc7='RxZorRequestStocks(h, 'C', 1, 0, 0, 0, 5)
call show 'C'
say 'rc7b='RxZorRequestStocks(h, 'D', 1, optionNumber, optionExpiry, optionStrike, 1)
call show 'D'
say 'empty='RxZorRequestStocks(h, 'E', 150, 10) E.0 symbol('E.1.XWPKN')
say 'new='RxZorRequestNewStocks(h, 'N', 3, '17:00')
call show 'N'
/* A tail that names a variable of the caller is replaced by its value. */
XLTP = 'LASTPRICE'
call RxZorRequestStocks h, 'T', 2, 1
drop XLTP
say 'symbolic='symbol('T.1.XLTP') (T.1.LASTPRICE == A.1.XLTP)
say 'disconnect='RxZorDisconnect(h)
exit 0

show: procedure expose A. B. C. D. N.
  parse arg stem
  interpret 'n = 'stem'.0'
  say stem'.0='n
  do i = 1 to n
    line = ''
    do c = 1 to words(columns())
      tail = word(columns(), c)
      interpret 'line = line || "|" || 'stem'.'i'.'tail
    end
    say stem'.'i'='line
  end
  return

columns: return 'XPREV XZUPREV XPREVQ XPDD XOPPR XDHP XDLP XLTP XLTT XZULP XLTQ XTTQ XBMBP XBMBQ',
  'XBMAP XBMAQ XMABP XMAAP XOIQ XSMP XZUKA XWPKN XSYMBOL XNAME XEXMO XEXPR XTABLE XTREND XPERCENT XCHANGE'
