// The page side of the browser backend (an emscripten JS library): the
// canvas, the in-page error box and the end screen. The elements are
// index.html's.
mergeInto(LibraryManager.library, {
  $ZentilPage: {
    stage: null,
    canvas: null,
    context: null,
    width: 0,  // the canvas's size
    height: 0,
    images: {},  // image data over the backend's upload buffer, by size
    painted: false,  // whether anything but black was drawn since the canvas was last cleared
    boxes: [],  // [caption, text] of the open box first, then the waiting ones

    showBox: function() {
      var box = document.getElementById('box');
      document.getElementById('box-caption').textContent = ZentilPage.boxes[0][0];
      document.getElementById('box-text').textContent = ZentilPage.boxes[0][1];
      box.hidden = false;
      document.getElementById('box-ok').focus();
    },

    closeBox: function() {
      if (!ZentilPage.boxes.length) return;
      ZentilPage.boxes.shift();
      if (ZentilPage.boxes.length) {
        ZentilPage.showBox();
        return;
      }
      document.getElementById('box').hidden = true;
      Module['_zentil_box_closed']();
    },
  },

  zentil_page_init__deps: ['$ZentilPage'],
  zentil_page_init: function() {
    var page = ZentilPage;
    // Each run of the program makes a backend; the page is set up once.
    if (page.stage) return;
    page.stage = document.getElementById('stage');
    page.canvas = page.stage.querySelector('canvas.page');
    // An opaque canvas starts black, as the screen is before the first paint.
    // It is drawn on as input comes, not in step with the page's frames: the
    // browser's low-latency canvas, where it has one.
    page.context = page.canvas.getContext('2d', {alpha: false, desynchronized: true});
    // The right button flips the pages; the browser's menu must not open.
    // The handlers are the elements' own properties, not added listeners:
    // the next instance of the toy replaces them, so none keeps a dropped
    // instance alive.
    page.stage.oncontextmenu = function(e) { e.preventDefault(); };
    var box = document.getElementById('box');
    document.getElementById('box-ok').onclick = function() { ZentilPage.closeBox(); };
    box.onkeydown = function(e) {
      // Enter, Space (on the focused button) and Esc answer the box, as a
      // message box with one button takes them; no key goes further.
      if (e.key === 'Escape' || e.key === 'Enter') {
        e.preventDefault();
        ZentilPage.closeBox();
      }
      e.stopPropagation();
    };
  },

  zentil_page_present__deps: ['$ZentilPage'],
  zentil_page_present: function(pageWidth, pageHeight, pixels, left, top, width, height) {
    var page = ZentilPage;
    // The page's size as last set, kept here: reading the element's own
    // costs more than the rest of this function.
    if (page.width !== pageWidth || page.height !== pageHeight) {
      page.canvas.width = page.width = pageWidth;
      page.canvas.height = page.height = pageHeight;
    }
    // One image object over the backend's buffer for each size, made once:
    // making one costs as much as the upload. Memory that grew has new
    // views, and a buffer elsewhere is another: the old objects go.
    var images = page.images;
    if (images.heap !== HEAPU8 || images.at !== pixels) {
      images = page.images = {heap: HEAPU8, at: pixels, sizes: new Map()};
    }
    var size = width * 65536 + height;
    var image = images.sizes.get(size);
    if (!image) {
      if (images.sizes.size >= 256) images.sizes.clear();  // a bound, never reached in play
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      images.sizes.set(size, image);
    }
    page.context.putImageData(image, left, top);
    // The stage says when something other than black first shows (the
    // bar's hint follows it). Until then the few presents are looked at
    // whole; after it, none.
    if (!page.painted) {
      var shown = new Uint32Array(HEAPU8.buffer, pixels, width * height);
      for (var i = 0; i < shown.length; ++i) {
        if (shown[i] & 0xFFFFFF) {  // red, green or blue; the last byte is alpha
          page.painted = true;
          page.stage.classList.add('painted');
          break;
        }
      }
    }
  },

  zentil_page_place__deps: ['$ZentilPage'],
  zentil_page_place: function(x, y, width, height) {
    var style = ZentilPage.canvas.style;
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
  },

  zentil_page_clear__deps: ['$ZentilPage'],
  zentil_page_clear: function() {
    var page = ZentilPage;
    page.context.fillStyle = '#000';
    page.context.fillRect(0, 0, page.canvas.width, page.canvas.height);
    page.painted = false;
    page.stage.classList.remove('painted');
    page.boxes = [];
    document.getElementById('box').hidden = true;
  },

  zentil_page_show_pointer__deps: ['$ZentilPage'],
  zentil_page_show_pointer: function(visible) {
    ZentilPage.stage.style.cursor = visible ? '' : 'none';
  },

  zentil_page_error_box__deps: ['$ZentilPage'],
  zentil_page_error_box: function(caption, text) {
    ZentilPage.boxes.push([UTF8ToString(caption), UTF8ToString(text)]);
    if (ZentilPage.boxes.length === 1) ZentilPage.showBox();
  },

  zentil_page_end__deps: ['$ZentilPage'],
  zentil_page_end: function(shown) {
    var end = document.getElementById('end');
    end.hidden = !shown;
    if (shown) document.getElementById('again').focus();
  },
});
