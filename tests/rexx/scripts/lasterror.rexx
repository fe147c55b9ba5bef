/* RxZorLastError after a refused connect, after a connect to a server that
   accepts and never answers, and after a request the server leaves
   unanswered; RxZorSetTimeout; RxZorVersion.
   usage: lasterror.rexx refused-host silent-host unanswering-host */
options noext_commands_as_funcs
parse arg refused silent unanswering .
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
call ZorLoadFuncs
say 'version='RxZorVersion()
say 'none='RxZorLastError()
h = RxZorConnect(refused, 1)
say 'refused='h RxZorLastError(h)
t = time('R')
h = RxZorConnect(silent, 1, 0.5)
say 'silent='h RxZorLastError(h)
say 'silentSeconds='format(time('E'), , 1)
h = RxZorConnect(unanswering, 1)
say 'connected='h RxZorLastError(h)
say 'setTimeout='RxZorSetTimeout(h, 0.5)
t = time('R')
S.0 = 2; S.1.XLTP = 'stale'
say 'request='RxZorRequestStocks(h, 'S', 2, 5) RxZorLastError(h) S.0
say 'requestSeconds='format(time('E'), , 1)
say 'again='RxZorRequestStockCount(h, 2) RxZorLastError(h)
signal on syntax name badTimeout
call RxZorSetTimeout h, -1
say 'badTimeout=no error'
exit 1
badTimeout:
  say 'badTimeout=error' rc
  exit 0
