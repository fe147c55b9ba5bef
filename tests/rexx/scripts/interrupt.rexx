/* A request the server never answers, with no time-out: the signal the
   test sends ends the call and the HALT condition takes over.
   usage: interrupt.rexx unanswering-host */
options noext_commands_as_funcs
parse arg host .
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
h = RxZorConnect(host, 1, 0)
say 'connected='h
signal on halt name halted
say 'waiting'
rc = RxZorRequestStocks(h, 'S', 2, 5)
say 'returned='rc
exit 1
halted:
  say 'halted='RxZorLastError(h)
  exit 0
