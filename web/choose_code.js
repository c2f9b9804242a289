// Put before the page's code (emscripten's --pre-js): chooses which build
// of the toy's code the page loads. zentil.wasm uses WebAssembly's 128-bit
// SIMD; a browser that cannot compile a module using it gets
// zentil-scalar.wasm, the same program built without. The glue around both
// is the same, so only the file differs. Module.zentilCode names the one
// chosen, for whoever watches the page.

// The smallest module that needs SIMD: one function returning a v128.const.
var zentilSimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic number, version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,  // types: () -> v128
  0x03, 0x02, 0x01, 0x00,  // one function of that type
  0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c,  // its body: v128.const 0 ...
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b]);
Module['zentilCode'] = WebAssembly.validate(zentilSimdProbe) ? 'zentil.wasm' : 'zentil-scalar.wasm';
(function(locate) {
  Module['locateFile'] = function(path, prefix) {
    if (path === 'zentil.wasm') path = Module['zentilCode'];
    return locate ? locate(path, prefix) : prefix + path;
  };
})(Module['locateFile']);
