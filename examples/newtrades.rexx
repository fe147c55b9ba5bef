/* newtrades.rexx: the securities of a venue traded since a time of day.
   usage: regina ./newtrades.rexx [host [venue [hh:mm[:ss]]]] */
options noext_commands_as_funcs
parse arg host venue since .
if host = '' then host = 'localhost'
if venue = '' then venue = 3
if since = '' then since = '17:00'

call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 1)
if h < 0 then do
  say 'no connection to' host
  exit 1
end

if RxZorRequestNewStocks(h, 'n', venue, since) <> 0 then do
  say 'no reply from' host
  exit 1
end
say n.0 'trades at venue' venue 'since' since
say right('Time', 8) left('', 1) left('Symbol', 8) left('Name', 30) left('Expiry', 8) right('Strike', 6),
    right('Last', 10) right('Quantity', 9)
do i = 1 to n.0
  say right(n.i.XLTT, 8) left('', 1) left(n.i.XSYMBOL, 8) left(n.i.XNAME, 30) left(n.i.XEXMO, 8),
      right(n.i.XEXPR, 6) right(n.i.XLTP, 10) right(n.i.XLTQ, 9)
end
call RxZorDisconnect h
exit 0
