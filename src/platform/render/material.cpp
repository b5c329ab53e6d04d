/*
 * Builds the shaders and keeps the property values that decide how a quad is drawn. A shader
 * starts as source text in a registry looked up by name, and Program() turns it into a GL program
 * the first time one is asked for in the current context. A material holds a shared pointer to its
 * shader and a value list whose front part follows the shader's property order, so an index means
 * the same thing in the values, the uniform locations and the hash. Changing a value or the shader
 * marks the material dirty, and the next batchKey() or drawShader() recomputes both the key and
 * the program to draw with.
 */
#include "platform/render/material.h"
#include "platform/render/gl_internal.h"
#include "platform/scene/log.h"
#include <cstring>
#include <map>

namespace engine {

namespace {
// Shared by all the built-in programs. There is no per-object matrix, so vertices must arrive
// already placed in the space that u_viewProjection expects.
const char* kVertex = R"(#version 300 es
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = u_viewProjection * vec4(a_position, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Serves both "Sprite" and "Additive", which differ in their blend mode and not in their source.
const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 _Color;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color * _Color;
}
)";

// The sprite with a white tint: the texel by the vertex colour and nothing else, the cheapest thing to draw.
const char* kPlainFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

// The outline is the largest alpha found around the texel (within the sprite's own rectangle), drawn behind the
// sprite in the outline colour.
const char* kOutlineFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 _Color;
uniform float _OutlineAlpha;
uniform float _OutlineWidth;
uniform vec4 _OutlineColor;
uniform vec4 u_uvRect;
uniform vec2 u_texelSize;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color * _Color;
    if (_OutlineAlpha <= 0.0) { o_color = c; return; }
    vec2 lo = u_uvRect.xy, hi = u_uvRect.xy + u_uvRect.zw;
    float a = 0.0;
    for (int i = 0; i < 12; ++i) {
        float ang = float(i) * 0.5235988;
        for (int k = 1; k <= 2; ++k) {
            vec2 d = vec2(cos(ang), sin(ang)) * u_texelSize * _OutlineWidth * (float(k) * 0.5);
            a = max(a, texture(u_texture, clamp(v_uv + d, lo, hi)).a);
        }
    }
    float oa = _OutlineColor.a * a * clamp(_OutlineAlpha, 0.0, 1.0) * v_color.a;
    float outA = c.a + oa * (1.0 - c.a);
    vec3 rgb = outA > 0.0 ? (c.rgb * c.a + _OutlineColor.rgb * oa * (1.0 - c.a)) / outA : c.rgb;
    o_color = vec4(rgb, outA);
}
)";

// The sprite washed toward a highlight colour, its shape and alpha kept: a selected object glows whatever its own
// colours are (a plain tint could only darken).
const char* kHighlightFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 _Color;
uniform vec4 _HighlightColor;
uniform float _HighlightAmount;
out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color * _Color;
    o_color = vec4(mix(c.rgb, _HighlightColor.rgb, clamp(_HighlightAmount, 0.0, 1.0)), c.a);
}
)";

// Ids start at 1 and rise with each shader created. Rehash mixes the id into the batch key, so two
// shaders with equal property values still get different keys.
uint32_t NextShaderId() {
    static uint32_t next = 0;
    return ++next;
}

// The built-in programs, and the plain ones that stand in for them when their extra work shows nothing. Every
// built-in lists the tint "_Color" first, so a stand-in reads the values in the same places.
}  // namespace

// Sits outside the unnamed namespace because Shader befriends engine::BuiltIns; a struct of that
// name inside it would be another type and could not set _clearStaysClear.
struct BuiltIns {
    ShaderPtr sprite, outline, additive, highlight;
    ShaderPtr plain, plainAdditive;
    static void ClearStaysClear(Shader& s) { s._clearStaysClear = true; }
};

namespace {

// Made once on first use and kept for the rest of the run. Rehash compares shader pointers with
// these and stores raw pointers to them, so they must outlive the materials' use of them.
BuiltIns& Built() {
    static BuiltIns b = [] {
        BuiltIns x;
        Shader::Property tint{"_Color", true, 0, Color::white()};
        x.sprite = Shader::Create("Sprite", kVertex, kSpriteFragment, {tint}, BlendMode::Alpha);
        // The order of this list matters: Rehash reads the outline strength at index 1. Its
        // default of 0 means a fresh outline material draws as a tinted sprite until
        // "_OutlineAlpha" is raised.
        x.outline = Shader::Create("SpriteOutline", kVertex, kOutlineFragment,
                                   {tint, {"_OutlineAlpha", false, 0, {}}, {"_OutlineWidth", false, 2, {}},
                                    {"_OutlineColor", true, 0, Color::white()}},
                                   BlendMode::Alpha);
        x.additive = Shader::Create("Additive", kVertex, kSpriteFragment, {tint}, BlendMode::Additive);
        x.highlight = Shader::Create("SpriteHighlight", kVertex, kHighlightFragment,
                                     {tint, {"_HighlightColor", true, 0, Color{0.55f, 0.85f, 1, 1}},
                                      {"_HighlightAmount", false, 0.45f, {}}},
                                     BlendMode::Alpha);
        // The two plain shaders carry the names of those they replace but are not put in the
        // registry, so Find does not return them. They declare the tint although their source has
        // no such uniform; its location is then -1, which GL ignores when a value is set.
        x.plain = Shader::Create("Sprite", kVertex, kPlainFragment, {tint}, BlendMode::Alpha);
        x.plainAdditive = Shader::Create("Additive", kVertex, kPlainFragment, {tint}, BlendMode::Additive);
        // Tint, wash and additive light all scale by the texel's alpha: a clear texel adds nothing.
        for (Shader* s : {x.sprite.get(), x.additive.get(), x.highlight.get(), x.plain.get(), x.plainAdditive.get()})
            BuiltIns::ClearStaysClear(*s);
        return x;
    }();
    return b;
}

// The transparent comparator lets Find search with a string_view without building a string.
// Registering over a built-in name changes this map but not Built(), so the pointer comparisons in
// Rehash still mean the original built-ins.
std::map<std::string, ShaderPtr, std::less<>>& Shaders() {
    static std::map<std::string, ShaderPtr, std::less<>> shaders = [] {
        BuiltIns& b = Built();
        std::map<std::string, ShaderPtr, std::less<>> m;
        m["Sprite"] = b.sprite;
        m["SpriteOutline"] = b.outline;
        m["Additive"] = b.additive;
        m["SpriteHighlight"] = b.highlight;
        return m;
    }();
    return shaders;
}

// Returns a shader object the caller must delete, or 0 with the compiler's text in error and
// nothing left to free.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Makes no GL call, so shaders can be created before a device exists. The constructor is private,
// which rules out make_shared.
ShaderPtr Shader::Create(std::string name, std::string vertexSource, std::string fragmentSource,
                         std::vector<Property> properties, BlendMode blend) {
    auto s = std::shared_ptr<Shader>(new Shader());
    s->_name = std::move(name);
    s->_vs = std::move(vertexSource);
    s->_fs = std::move(fragmentSource);
    s->_properties = std::move(properties);
    s->_blend = blend;
    s->_id = NextShaderId();
    // A plain text search: any mention of the name in the fragment source turns this on, even one
    // inside a comment.
    s->_needsUvRect = s->_fs.find("u_uvRect") != std::string::npos;
    return s;
}

ShaderPtr Shader::Find(std::string_view name) {
    auto& m = Shaders();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

// A null shader is ignored and an existing name is replaced; materials already holding the old
// shader keep it alive. Reading the name beside std::move is sound, because the move is just a
// cast until the assignment itself runs.
void Shader::Register(ShaderPtr shader) {
    if (shader) Shaders()[shader->name()] = std::move(shader);
}

// Both success and failure are remembered for the current context, so a broken shader is compiled
// and logged once there rather than on each draw. A new context makes either result stale and
// compiles again.
unsigned Shader::Program() {
    if (!gl::Available()) return 0;
    if (_program && _glContext == gl::Context()) return _program;
    if (_failed && _glContext == gl::Context()) return 0;
    // The old program number belonged to the previous context, so it is forgotten rather than
    // deleted; in the new context that number could name something else.
    _program = 0;
    _glContext = gl::Context();
    // Set before the work starts so that each early return below leaves the failure recorded; a
    // successful link clears it.
    _failed = true;
    std::string err;
    GLuint vs = Compile(GL_VERTEX_SHADER, _vs, err);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, _fs, err) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        _error = err;
        Log::Error("shader \"{}\" does not compile: {}", _name, err);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute slots take effect at link time, so these must come before glLinkProgram. Fixed
    // slots let one vertex layout serve all programs.
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_uv");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    // Deleting only flags the stages while they are attached; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        _error = log;
        Log::Error("shader \"{}\" does not link: {}", _name, _error);
        glDeleteProgram(p);
        return 0;
    }
    _failed = false;
    _error.clear();
    _program = p;
    _locTexture = glGetUniformLocation(p, "u_texture");
    _locViewProj = glGetUniformLocation(p, "u_viewProjection");
    _locUvRect = glGetUniformLocation(p, "u_uvRect");
    _locTexel = glGetUniformLocation(p, "u_texelSize");
    // Rebuilt in property order for each new program. A property the linked program does not use
    // gets -1.
    _locations.clear();
    for (auto& prop : _properties) _locations.push_back(glGetUniformLocation(p, prop.name.c_str()));
    return _program;
}

// Does not compile by itself: until Program() has succeeded there are no locations and the answer
// is -1.
int Shader::PropertyLocation(size_t index) const { return index < _locations.size() ? _locations[index] : -1; }

int Shader::UniformLocation(const char* name) {
    unsigned p = Program();
    return p ? glGetUniformLocation(p, name) : -1;
}

// ---- Material ----

Material::Material() : Material(nullptr) {}

Material::Material(ShaderPtr shader) {
    SetShader(shader ? std::move(shader) : Shader::Find("Sprite"));
}

Material Material::SpriteOutline() {
    Material m(Shader::Find("SpriteOutline"));
    m.SetName("Outline");
    return m;
}

Material Material::Highlight() {
    Material m(Shader::Find("SpriteHighlight"));
    m.SetName("Highlight");
    return m;
}

Material Material::Additive() {
    Material m(Shader::Find("Additive"));
    m.SetName("Additive");
    return m;
}

// Values survive by name and kind. Going from "SpriteOutline" with "_OutlineAlpha" at 1 to
// "Sprite" leaves "_Color" first and the alpha behind it as an extra; going back to the outline
// picks up the 1 again instead of the default 0.
void Material::SetShader(ShaderPtr shader) {
    if (!shader) shader = Shader::Find("Sprite");
    std::vector<Value> old = std::move(_values);
    _values.clear();
    _shader = std::move(shader);
    for (auto& p : _shader->properties()) {
        Value v{p.name, p.isColor, p.defaultFloat, p.defaultColor};
        for (auto& o : old)
            if (o.name == p.name && o.isColor == p.isColor) { v.f = o.f; v.c = o.c; }
        _values.push_back(std::move(v));
    }
    // Extras go after the shader's own properties so those keep their indices. An old value whose
    // name now has the other kind is dropped, since the name is already taken.
    for (auto& o : old) {
        bool have = false;
        for (auto& v : _values) have = have || v.name == o.name;
        if (!have) _values.push_back(o);
    }
    _keyDirty = true;
}

int Material::Index(std::string_view name) const {
    for (size_t i = 0; i < _values.size(); ++i)
        if (_values[i].name == name) return static_cast<int>(i);
    return -1;
}

// Asks the shader and not the value list, so an extra value that GetFloat can read still gives
// false here.
bool Material::HasProperty(std::string_view name) const {
    for (auto& p : _shader->properties())
        if (p.name == name) return true;
    return false;
}

float Material::GetFloat(std::string_view name) const {
    int i = Index(name);
    return i >= 0 && !_values[static_cast<size_t>(i)].isColor ? _values[static_cast<size_t>(i)].f : 0.0f;
}

// An unknown name is appended at the end, which leaves the shader's slots in place. Setting a
// float on a colour property does nothing and keeps the cached key.
void Material::SetFloat(std::string_view name, float value) {
    int i = Index(name);
    if (i < 0) {
        _values.push_back({std::string(name), false, value, {}});
    } else {
        auto& v = _values[static_cast<size_t>(i)];
        if (v.isColor) return;
        v.f = value;
    }
    _keyDirty = true;
}

Color Material::GetColor(std::string_view name) const {
    int i = Index(name);
    return i >= 0 && _values[static_cast<size_t>(i)].isColor ? _values[static_cast<size_t>(i)].c : Color::clear();
}

void Material::SetColor(std::string_view name, Color value) {
    int i = Index(name);
    if (i < 0) {
        _values.push_back({std::string(name), true, 0, value});
    } else {
        auto& v = _values[static_cast<size_t>(i)];
        if (!v.isColor) return;
        v.c = value;
    }
    _keyDirty = true;
}

void Material::Rehash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    uint32_t id = _shader->id();
    mix(&id, sizeof id);
    size_t n = _shader->properties().size();
    for (size_t i = 0; i < n && i < _values.size(); ++i) {
        if (_values[i].isColor) mix(&_values[i].c, sizeof(Color));
        else mix(&_values[i].f, sizeof(float));
    }
    _key = h;
    _keyDirty = false;

    // Which program draws these values: an outline or highlight at strength 0 is the tinted sprite, and a sprite
    // tinted white is the plain one.
    BuiltIns& b = Built();
    Shader* s = _shader.get();
    // Indices are property positions: 1 is the outline's alpha, 2 the highlight's amount. Writing
    // the test as !(x > 0) also sends negative values and NaN to the plain sprite.
    auto number = [&](size_t i) { return i < _values.size() ? _values[i].f : 0.0f; };
    if ((s == b.outline.get() && !(number(1) > 0)) || (s == b.highlight.get() && !(number(2) > 0)))
        s = b.sprite.get();
    bool whiteTint = !_values.empty() && _values[0].isColor && _values[0].c == Color::white();
    if (s == b.sprite.get() && whiteTint) s = b.plain.get();
    else if (s == b.additive.get() && whiteTint) s = b.plainAdditive.get();
    _drawShader = s;
}

Shader* Material::drawShader() const {
    if (_keyDirty) Rehash();
    return _drawShader;
}

uint64_t Material::batchKey() const {
    if (_keyDirty) Rehash();
    return _key;
}

// Comparing shaders first guarantees that both value lists start with the same properties in the
// same order, so they can be compared by index. The material's name and extra values do not count.
bool Material::operator==(const Material& o) const {
    if (_shader != o._shader) return false;
    size_t n = _shader->properties().size();
    for (size_t i = 0; i < n; ++i) {
        const Value &a = _values[i], &b = o._values[i];
        if (a.isColor ? a.c != b.c : a.f != b.f) return false;
    }
    return true;
}

}  // namespace engine
