// Under node the program sees the host's environment (TELFEE and the rest)
// as the native program does: the runtime's own environment starts from
// a few defaults of its own, so the process's is copied in before main.
// The runtime writes each value's characters as bytes, so a value goes in
// as its UTF-8 bytes, one character each.
// (Plain old JavaScript: emscripten's optimizer reads this file.)
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  var names = Object.keys(process.env);
  for (var i = 0; i < names.length; i++)
    ENV[names[i]] = Buffer.from(process.env[names[i]], 'utf8').toString('latin1');
});
