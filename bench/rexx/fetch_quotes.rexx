/* bench_rexx: n quotes of venue 2 into one stem, as a user's script would.
   usage: regina ./fetch_quotes.rexx host n   (n = 0: load and connect only) */
options noext_commands_as_funcs
parse arg host n .
if RxFuncAdd('ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs') <> 0 then exit 2
call ZorLoadFuncs
h = RxZorConnect(host, 1)
if h < 0 then exit 3
if n > 0 then do
  if RxZorRequestStocks(h, 'q', 2, n) <> 0 then exit 4
  if q.0 <> n then exit 5
end
call RxZorDisconnect h
exit 0
