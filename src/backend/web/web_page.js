// The page side of the browser backend (an emscripten JS library): two
// canvases, one for each page of the flip chain, the in-page error box and
// the end screen. The elements are index.html's.
mergeInto(LibraryManager.library, {
  $ZentilPage: {
    stage: null,
    canvases: [],
    contexts: [],
    images: [null, null],  // image data over each presenter frame, made once
    shown: -1,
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
    page.stage = document.getElementById('stage');
    page.canvases = Array.prototype.slice.call(page.stage.querySelectorAll('canvas.page'));
    // Opaque canvases start black, as the screen is before the first paint.
    page.contexts = page.canvases.map(function(c) { return c.getContext('2d', {alpha: false}); });
    // The right button flips the pages; the browser's menu must not open.
    page.stage.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    var box = document.getElementById('box');
    document.getElementById('box-ok').addEventListener('click', function() { ZentilPage.closeBox(); });
    box.addEventListener('keydown', function(e) {
      // Enter, Space (on the focused button) and Esc answer the box, as a
      // message box with one button takes them; no key goes further.
      if (e.key === 'Escape' || e.key === 'Enter') {
        e.preventDefault();
        ZentilPage.closeBox();
      }
      e.stopPropagation();
    });
  },

  zentil_page_present__deps: ['$ZentilPage'],
  zentil_page_present: function(slot, frame, width, height, left, top, right, bottom) {
    var page = ZentilPage;
    var canvas = page.canvases[slot];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var image = page.images[slot];
    // Memory that grew is a new buffer: the old view is empty then.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== frame ||
        image.width !== width || image.height !== height) {
      image = page.images[slot] = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, frame, width * height * 4), width, height);
    }
    if (right > left && bottom > top) page.contexts[slot].putImageData(image, 0, 0, left, top, right - left, bottom - top);
    if (page.shown !== slot) {
      canvas.style.visibility = 'visible';
      page.canvases[1 - slot].style.visibility = 'hidden';
      page.shown = slot;
    }
  },

  zentil_page_place__deps: ['$ZentilPage'],
  zentil_page_place: function(x, y, width, height) {
    ZentilPage.canvases.forEach(function(c) {
      c.style.left = x + 'px';
      c.style.top = y + 'px';
      c.style.width = width + 'px';
      c.style.height = height + 'px';
    });
  },

  zentil_page_clear__deps: ['$ZentilPage'],
  zentil_page_clear: function() {
    var page = ZentilPage;
    page.contexts.forEach(function(c) {
      c.fillStyle = '#000';
      c.fillRect(0, 0, c.canvas.width, c.canvas.height);
    });
    page.canvases[0].style.visibility = 'visible';
    page.canvases[1].style.visibility = 'hidden';
    page.shown = -1;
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
