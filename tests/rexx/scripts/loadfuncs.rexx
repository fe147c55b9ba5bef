/* ZORLOADFUNCS twice, ZORDROPFUNCS (registered by ZORLOADFUNCS alone), and
   a call after the drop. */
options noext_commands_as_funcs
parse arg host
call RxFuncAdd 'ZorLoadFuncs', 'zorrexx', 'ZorLoadFuncs'
say 'load1='ZorLoadFuncs()
say 'load2='ZorLoadFuncs()
say 'registered='RxFuncQuery('RxZorConnect') RxFuncQuery('RxZorRequestNewsPage') RxFuncQuery('ZorDropFuncs'),
    RxFuncQuery('RxZorVersion') RxFuncQuery('RxZorLastError') RxFuncQuery('RxZorSetTimeout')
say 'version='RxZorVersion()
say 'drop='ZorDropFuncs()
say 'dropped='RxFuncQuery('RxZorConnect') RxFuncQuery('RxZorRequestNewsPage') RxFuncQuery('ZorDropFuncs'),
    RxFuncQuery('RxZorLastError')
signal on syntax name failed
h = RxZorConnect(host, 7)
say 'after drop: no error'
exit 1
failed:
  say 'after drop: error' rc
  exit 0
