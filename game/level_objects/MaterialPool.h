#pragma once
// MaterialPool: a stack of material copies (the colour fades step through pooled materials).
// Unlike the object pool it never grows: a material returned to a full pool is dropped.
// Returning a material that is already idle here is refused.

#include <memory>
#include <vector>

namespace engine {
class Material;
}

class MaterialPool {
public:
    MaterialPool(const engine::Material& templateMat, int maxCount);
    MaterialPool(const MaterialPool&) = delete;
    MaterialPool& operator=(const MaterialPool&) = delete;

    // An idle material (or a new copy of the template when empty and `createIfEmpty`), counted
    // as spawned; null without counting when there is none.
    std::shared_ptr<engine::Material> Spawn(bool createIfEmpty);
    // False for null, for a material already idle here, and for one dropped because the pool is
    // full; true when it was pushed.
    bool Recycle(std::shared_ptr<engine::Material> mat);
    // Drops the template copy and every idle material.
    void ClearPool();

    int MaxCount() const { return _maxCount; }
    int SpawnedCount() const { return _spawnedCount; }
    int IdleCount() const { return static_cast<int>(_pool.size()); }
    const std::shared_ptr<engine::Material>& Templete() const { return _templete; }

private:
    std::shared_ptr<engine::Material> _templete;
    std::vector<std::shared_ptr<engine::Material>> _pool;
    int _maxCount = 0;
    int _spawnedCount = 0;
};
