// The page's picture, a presenter (presenter.h), and the page's choice of it: the game's present
// hands the 320 x 200 picture to the page, and the browser draws it at its next animation frame,
// so that a present costs the game's flow only the copy of one small picture, whatever the size
// of the screen, and the picture is drawn at most once a frame.
//
// It is drawn on a canvas of its own over SDL's canvas (which takes the input and draws
// nothing), sharply: with WebGL at the screen's own pixels, each pixel the colour of the picture
// pixel it lies on or, across an edge, a mix of the two in the share it covers of each, as the
// desktop's software path draws; without WebGL at whole multiples of the picture's size, each
// picture pixel a block, which the browser scales to its place linearly, blending only where
// two blocks meet.
//
// The bodies of the EM_JS functions are JavaScript, which clang-format would take for C++; they
// are written without optional chaining and destructuring, which this emscripten's minifier
// cannot carry through.
#include <emscripten.h>

#include <algorithm>
#include <array>

#include "machine/player/presenter.h"

namespace {

constexpr int picture_w = 320;
constexpr int picture_h = 200;

// The picture as the canvas takes it: bytes red, green, blue, alpha.
std::array<uint32_t, picture_w * picture_h> rgba{};

// Module.pagePicture: the picture's canvas and how it draws, the picture last handed over, and
// the animation frame asked for, if any.
//
// With WebGL the canvas lies over SDL's, with as many pixels, and the GPU draws the picture into
// its place in one pass, sharply, the bars black: each device pixel takes the colour of the picture
// pixel it lies on, or, where it straddles the edge between two, a mix of both in the share it
// covers of each (the two read exactly, at their centres, and mixed in the shader). Without WebGL a
// 2D canvas holds the picture at whole multiples of its size, each pixel a block, and the browser
// scales that canvas to its place linearly, which blends only where two blocks meet.
//
// clang-format off
EM_JS(int, make_picture_canvas, (int w, int h), {
    const sdl = Module.canvas;
    if (!sdl) return 0;
    const canvas = document.getElementById("picture") || document.createElement("canvas");
    canvas.id = "picture";
    if (!canvas.isConnected) sdl.after(canvas);
    Object.assign(canvas.style, {position: "fixed", pointerEvents: "none", display: "block",
                                 margin: "0", padding: "0", imageRendering: "auto"});
    const image = new ImageData(w, h);
    // dirty: the part of the picture (x0 to x1, y0 to y1) that changed since it was last drawn.
    const p = {canvas, image, frame: 0, place: "", draw: null, dirty: null};
    const options = {alpha: false, antialias: false, depth: false, stencil: false,
                     premultipliedAlpha: false, preserveDrawingBuffer: false};
    const gl = canvas.getContext("webgl", options);
    // Whether the canvas lies over the whole of SDL's canvas, with the same pixels, and draws
    // the bars too; else it lies over the picture's place alone, with backing(pw, ph) pixels
    // for a place of pw x ph device pixels.
    let whole = false;
    let backing = null;
    let paint = null;
    if (gl) {
        const shader = (type, text) => {
            const s = gl.createShader(type);
            gl.shaderSource(s, text);
            gl.compileShader(s);
            return s;
        };
        const program = gl.createProgram();
        gl.attachShader(program, shader(gl.VERTEX_SHADER,
            "attribute vec2 corner; varying vec2 at;" +
            "void main() { at = vec2(corner.x + 1.0, 1.0 - corner.y) * 0.5;" +
            " gl_Position = vec4(corner, 0.0, 1.0); }"));
        gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
            "precision highp float; uniform sampler2D picture; uniform vec2 size;" +
            " uniform vec2 scale; varying vec2 at;" +
            "vec4 pixel(vec2 p) { return texture2D(picture, p / size); }" +
            "void main() { vec2 texel = at * size; vec2 edge = floor(texel + 0.5);" +
            " vec2 share = clamp((texel - edge) * scale + 0.5, 0.0, 1.0);" +
            " vec4 top = mix(pixel(edge + vec2(-0.5, -0.5)), pixel(edge + vec2(0.5, -0.5)), share.x);" +
            " vec4 bottom = mix(pixel(edge + vec2(-0.5, 0.5)), pixel(edge + vec2(0.5, 0.5)), share.x);" +
            " gl_FragColor = mix(top, bottom, share.y); }"));
        gl.linkProgram(program);
        gl.useProgram(program);
        const corners = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, corners);
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]),
                      gl.STATIC_DRAW);
        const corner = gl.getAttribLocation(program, "corner");
        gl.enableVertexAttribArray(corner);
        gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
        gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
        gl.uniform1i(gl.getUniformLocation(program, "picture"), 0);
        gl.uniform2f(gl.getUniformLocation(program, "size"), w, h);
        const scale = gl.getUniformLocation(program, "scale");
        const pixels = new Uint8Array(image.data.buffer);
        gl.clearColor(0, 0, 0, 1);
        whole = true;
        paint = (x, y, pw, ph) => {
            gl.viewport(0, 0, canvas.width, canvas.height);
            gl.clear(gl.COLOR_BUFFER_BIT);
            gl.viewport(x, canvas.height - y - ph, pw, ph);
            gl.uniform2f(scale, pw / w, ph / h);
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
            gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        };
        // A lost context comes back empty: it is made again and the picture drawn once more.
        if (!canvas.keepsItsContext) {
            canvas.keepsItsContext = true;
            canvas.addEventListener("webglcontextlost", (e) => e.preventDefault());
            canvas.addEventListener("webglcontextrestored", () => {
                const last = Module.pagePicture;
                if (!last || last.canvas !== canvas) return;
                if (make_picture_canvas(w, h)) {
                    Module.pagePicture.image.data.set(last.image.data);
                    Module.pagePicture.show();
                }
            });
        }
    } else {
        const ctx = canvas.getContext("2d", {alpha: false});
        const small = document.createElement("canvas");
        small.width = w;
        small.height = h;
        const small_ctx = small.getContext("2d");
        if (!ctx || !small_ctx) return 0;
        backing = (pw, ph) => ({w: w * Math.max(1, Math.ceil(pw / w)),
                                h: h * Math.max(1, Math.ceil(ph / h))});
        // Only the part of the picture that changed is drawn again (a light that blinks costs
        // its own pixels, in the page and in the browser's compositing), all of it when the
        // canvas has been made anew.
        paint = (x, y, pw, ph, resized) => {
            const d = resized || !p.dirty ? {x0: 0, y0: 0, x1: w, y1: h} : p.dirty;
            const kx = canvas.width / w, ky = canvas.height / h;
            small_ctx.putImageData(image, 0, 0, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
            ctx.imageSmoothingEnabled = false;
            ctx.drawImage(small, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0, d.x0 * kx, d.y0 * ky,
                          (d.x1 - d.x0) * kx, (d.y1 - d.y0) * ky);
        };
    }
    // At the animation frame: the canvas placed over SDL's canvas, or over the 4:3 place in it,
    // to whole device pixels, and the picture drawn.
    p.draw = () => {
        p.frame = 0;
        const box = sdl.getBoundingClientRect();
        const ratio = devicePixelRatio || 1;
        const W = Math.max(1, Math.round(box.width * ratio));
        const H = Math.max(1, Math.round(box.height * ratio));
        let x = 0, y = 0, pw = W, ph = H;
        if (W * 3 > H * 4) {
            pw = Math.floor(H * 4 / 3);
            x = Math.floor((W - pw) / 2);
        } else {
            ph = Math.floor(W * 3 / 4);
            y = Math.floor((H - ph) / 2);
        }
        const size = whole ? {w: W, h: H} : backing(pw, ph);
        const resized = canvas.width !== size.w || canvas.height !== size.h;
        if (resized) {
            canvas.width = size.w;
            canvas.height = size.h;
        }
        const place = (whole ? [box.left, box.top, box.width, box.height]
                             : [(Math.round(box.left * ratio) + x) / ratio,
                                (Math.round(box.top * ratio) + y) / ratio, pw / ratio, ph / ratio])
                          .map((v) => v + "px");
        if (p.place !== place.join()) {
            p.place = place.join();
            Object.assign(canvas.style, {left: place[0], top: place[1], width: place[2],
                                         height: place[3]});
        }
        paint(x, y, pw, ph, resized);
        p.dirty = null;
    };
    p.show = () => {
        if (!p.frame) p.frame = requestAnimationFrame(p.draw);
    };
    canvas.hidden = false;
    Module.pagePicture = p;
    return 1;
});

EM_JS(void, hand_picture_over,
      (const uint8_t* pixels, int bytes, int x0, int y0, int x1, int y1), {
    const p = Module.pagePicture;
    if (!p) return;
    p.image.data.set(HEAPU8.subarray(pixels, pixels + bytes));
    const d = p.dirty;
    p.dirty = d ? {x0: Math.min(d.x0, x0), y0: Math.min(d.y0, y0), x1: Math.max(d.x1, x1),
                   y1: Math.max(d.y1, y1)}
                : {x0, y0, x1, y1};
    p.show();
});

EM_JS(void, hide_picture_canvas, (), {
    const p = Module.pagePicture;
    if (!p) return;
    if (p.frame) cancelAnimationFrame(p.frame);
    p.frame = 0;
    p.canvas.hidden = true;
    Module.pagePicture = null;
});

// clang-format on

// The picture's canvas, over the canvas of SDL's window (Module.canvas), hidden again when the
// window closes.
struct page_picture final : presenter {
    // The picture as the display draws it, 0x00RRGGBB.
    std::array<uint32_t, picture_w * picture_h> picture{};

    ~page_picture() override { hide_picture_canvas(); }

    std::string_view name() const override { return "page"; }

    bool scales() const override { return true; }

    // The page lays the picture out itself: what it is handed is the picture.
    bool size(int& w, int& h) override {
        w = picture_w;
        h = picture_h;
        return true;
    }

    uint32_t* pixels(int, int, int& pitch, bool& fresh) override {
        pitch = picture_w;
        fresh = false;
        return picture.data();
    }

    // The picture, which differs from the last one handed over in area (nothing when that is
    // empty), is handed over; the browser draws it at its next animation frame (a later picture
    // handed over before then takes its place).
    bool put(const SDL_Rect& area) override {
        if (area.w <= 0 || area.h <= 0) return true;
        for (size_t i = 0; i < picture.size(); ++i) {
            const uint32_t p = picture[i];
            rgba[i] = 0xFF000000u | (p & 0x00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
        }
        hand_picture_over(reinterpret_cast<const uint8_t*>(rgba.data()),
                          static_cast<int>(rgba.size() * sizeof(uint32_t)), area.x, area.y,
                          area.x + area.w, area.y + area.h);
        return true;
    }

    // What the browser draws is not read back.
    bool read(uint32_t*, int, int) override { return false; }
};

}  // namespace

void presenter_prepare() {}

void presenter_choose() {}

// False where the page cannot draw on a canvas.
presenter_ptr presenter_for(window_ptr&, window_ptr (*)()) {
    if (make_picture_canvas(picture_w, picture_h) == 0) return nullptr;
    return std::make_unique<page_picture>();
}

void presenter_forget() {}
