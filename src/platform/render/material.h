#pragma once
// Materials: a shader program plus named float (and colour) properties. A Material is a value: every renderer and
// interface image holds its own copy, so changing one button's "_OutlineAlpha" changes only that button.
// Built-in shaders:
//   "Sprite"         texture × vertex colour × "_Color" tint
//   "SpriteOutline"  as Sprite, plus an outline around the opaque part: "_OutlineAlpha" (0 hides, 1 shows),
//                    "_OutlineWidth" (texels, default 2), "_OutlineColor" (default white)
//   "Additive"       texture × colour added onto what is below (sparks, glows)
//   "SpriteHighlight" as Sprite, washed toward "_HighlightColor" (default light blue) by "_HighlightAmount" (0..1,
//                    default 0.45), alpha kept: the look of selected objects
// Shaders see the uniforms u_texture, u_viewProjection and one uniform per property of the material's shader,
// named as the property (float for floats, vec4 for colours), plus u_uvRect (the drawn sprite's uv rectangle) and
// u_texelSize for effects that look at neighbouring texels.
#include "platform/scene/math.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode : uint8_t { Alpha, Additive, Multiply, Opaque };

class Shader {
public:
    struct Property {
        std::string name;
        bool isColor = false;
        float defaultFloat = 0;
        Color defaultColor{};
    };
    // A shader from GLSL ES 3.00 sources (the attributes a_position, a_uv, a_color; the output o_color). Compiled
    // on first use; a source that fails to compile draws nothing and logs the compiler's text once.
    static std::shared_ptr<Shader> Create(std::string name, std::string vertexSource, std::string fragmentSource,
                                          std::vector<Property> properties, BlendMode blend = BlendMode::Alpha);
    // "Sprite", "SpriteOutline", "Additive", "SpriteHighlight", or a shader registered with Register; null when unknown.
    static std::shared_ptr<Shader> Find(std::string_view name);
    static void Register(std::shared_ptr<Shader> shader);

    const std::string& name() const { return _name; }
    const std::vector<Property>& properties() const { return _properties; }
    BlendMode blend() const { return _blend; }
    uint32_t id() const { return _id; }
    // Whether it samples neighbouring texels (then each drawn sprite's uv rectangle is passed to it).
    bool needsUvRect() const { return _needsUvRect; }
    // Whether what it draws is clear wherever the texel is clear (so the clear part around a sprite can be left
    // out): true for the built-in programs that draw the texel tinted, false for the outline and shaders of others.
    bool clearStaysClear() const { return _clearStaysClear; }
    // Last compile or link error, "" if none or not compiled yet.
    const std::string& error() const { return _error; }

    // Engine side: the GL program, compiled on first call (0 on failure or without a device).
    unsigned Program();
    int PropertyLocation(size_t index) const;
    int UniformLocation(const char* name);

private:
    Shader() = default;
    std::string _name, _vs, _fs, _error;
    std::vector<Property> _properties;
    BlendMode _blend = BlendMode::Alpha;
    uint32_t _id = 0;
    bool _needsUvRect = false;
    bool _clearStaysClear = false;
    unsigned _program = 0;
    uint64_t _glContext = 0;
    bool _failed = false;
    std::vector<int> _locations;
    int _locTexture = -1, _locViewProj = -1, _locUvRect = -1, _locTexel = -1;
    friend class Batcher;
    friend struct BuiltIns;
};

using ShaderPtr = std::shared_ptr<Shader>;

class Material {
public:
    Material();                                    // the "Sprite" shader
    explicit Material(ShaderPtr shader);           // null means "Sprite"
    static Material Sprite() { return Material(); }
    static Material SpriteOutline();
    static Material Additive();
    static Material Highlight();

    const ShaderPtr& shader() const { return _shader; }
    void SetShader(ShaderPtr shader);              // keeps values of properties the new shader shares
    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }

    // Properties declared by the shader; others are kept too (HasProperty tells only about the shader's own).
    bool HasProperty(std::string_view name) const;
    float GetFloat(std::string_view name) const;   // 0 when unknown
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;   // clear when unknown
    void SetColor(std::string_view name, Color value);

    // Two materials with the same shader and property values draw in one batch.
    uint64_t batchKey() const;
    // Engine side: the program it draws with. A built-in shader whose extra work would show nothing for these
    // values (a white tint, an outline or highlight at strength 0) draws with the plainest built-in program that
    // gives the same picture; any other shader draws with itself.
    Shader* drawShader() const;
    bool operator==(const Material& o) const;

    // Engine side: the values in the shader's property order.
    float floatAt(size_t index) const { return _values[index].f; }
    Color colorAt(size_t index) const { return _values[index].c; }

private:
    struct Value {
        std::string name;
        bool isColor = false;
        float f = 0;
        Color c{};
    };
    void Rehash() const;
    int Index(std::string_view name) const;
    ShaderPtr _shader;
    std::string _name;
    std::vector<Value> _values;   // first the shader's properties in its order, then any extra ones
    mutable uint64_t _key = 0;
    mutable Shader* _drawShader = nullptr;
    mutable bool _keyDirty = true;
};

}  // namespace engine
