/* quotes.rexx: the quotes of one venue as a table.
   usage: regina ./quotes.rexx [host [venue [count]]]
   host is a name or address (control port 1118) or host:port. */
options noext_commands_as_funcs
parse arg host venue count .
if host = '' then host = 'localhost'
if venue = '' then venue = 2
if count = '' then count = 20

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

total = RxZorRequestStockCount(h, venue)
if RxZorRequestStocks(h, 'q', venue, count) <> 0 then do
  say 'no reply from' host
  exit 1
end
say 'Venue' venue '('q.1.XTABLE'):' q.0 'of' total 'securities'
say left('Symbol', 8) left('Name', 30) right('Last', 10) right('Change', 9),
    right('Bid', 10) right('Ask', 10) right('Time', 9) right('Volume', 10)
do i = 1 to q.0
  say fit(q.i.XSYMBOL, 8) fit(q.i.XNAME, 30) right(q.i.XLTP, 10) right(q.i.XPERCENT, 9),
      right(q.i.XBMBP, 10) right(q.i.XBMAP, 10) right(q.i.XLTT, 9) right(q.i.XTTQ, 10)
end
call RxZorDisconnect h
exit 0

/* The text cut or padded to width characters: UTF-8 continuation bytes
   take no column, so names with umlauts line up. */
fit: procedure
  parse arg text, width
  out = ''
  chars = 0
  do i = 1 to length(text)
    c = substr(text, i, 1)
    if bitand(c, 'C0'x) == '80'x then do
      out = out || c
      iterate
    end
    if chars = width then leave
    out = out || c
    chars = chars + 1
  end
  return out || copies(' ', width - chars)
