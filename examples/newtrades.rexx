/* newtrades.rexx: the securities of a venue traded since a time of day.
   usage: regina ./newtrades.rexx [host [venue [hh:mm[:ss]]]] */
options noext_commands_as_funcs
parse arg host venue since .
if host = '' then host = 'localhost'
if venue = '' then venue = 3
if since = '' then since = '17:00'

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

if RxZorRequestNewStocks(h, 'n', venue, since) <> 0 then do
  say 'no reply from' host
  exit 1
end
say n.0 'trades at venue' venue 'since' since
say right('Time', 8) left('', 1) left('Symbol', 8) left('Name', 30) left('Expiry', 8) right('Strike', 6),
    right('Last', 10) right('Quantity', 9)
do i = 1 to n.0
  say right(n.i.XLTT, 8) left('', 1) fit(n.i.XSYMBOL, 8) fit(n.i.XNAME, 30) left(n.i.XEXMO, 8),
      right(n.i.XEXPR, 6) right(n.i.XLTP, 10) right(n.i.XLTQ, 9)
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
