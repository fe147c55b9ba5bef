/* quotes.rexx: the quotes of one venue as a table.
   usage: regina ./quotes.rexx [host [venue [count]]]
   host is a name or address (control port 1118) or host:port. */
options noext_commands_as_funcs
parse arg host venue count .
if host = '' then host = 'localhost'
if venue = '' then venue = 2
if count = '' then count = 20

call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 1)
if h < 0 then do
  say 'no connection to' host
  exit 1
end

total = RxZorRequestStockCount(h, venue)
if RxZorRequestStocks(h, 'q', venue, count) <> 0 then do
  say 'no reply from' host
  exit 1
end
say 'Venue' venue '('q.1.XTABLE'):' q.0 'of' total 'securities'
say left('Symbol', 8) left('Name', 30) right('Last', 10) right('Change', 9),
    right('Bid', 10) right('Ask', 10) right('Time', 9) right('Volume', 10)
do i = 1 to q.0
  say left(q.i.XSYMBOL, 8) left(q.i.XNAME, 30) right(q.i.XLTP, 10) right(q.i.XPERCENT, 9),
      right(q.i.XBMBP, 10) right(q.i.XBMAP, 10) right(q.i.XLTT, 9) right(q.i.XTTQ, 10)
end
call RxZorDisconnect h
exit 0
