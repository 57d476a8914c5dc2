/*
 * Hands out copies of a template material and takes them back, reusing the most recently returned
 * first; ClearPool also ends the creation of new copies, because it drops the template.
 */
#include "game/level_objects/MaterialPool.h"

#include "engine/render/Material.h"

#include <algorithm>

MaterialPool::MaterialPool(const engine::Material& templateMat, int maxCount)
    : _templete(std::make_shared<engine::Material>(templateMat)), _maxCount(maxCount) {
    // A negative maxCount is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    _pool.reserve(static_cast<std::size_t>(std::max(0, maxCount)));
    for (int i = 0; i < maxCount; ++i) _pool.push_back(std::make_shared<engine::Material>(*_templete));
}

std::shared_ptr<engine::Material> MaterialPool::Spawn(bool createIfEmpty) {
    std::shared_ptr<engine::Material> mat;
    if (!_pool.empty()) {
        mat = std::move(_pool.back());
        _pool.pop_back();
    } else if (createIfEmpty && _templete) {
        mat = std::make_shared<engine::Material>(*_templete);
    }
    if (!mat) return nullptr;
    ++_spawnedCount;
    return mat;
}

bool MaterialPool::Recycle(std::shared_ptr<engine::Material> mat) {
    if (!mat) return false;
    if (std::find(_pool.begin(), _pool.end(), mat) != _pool.end()) return false;  // already idle
    --_spawnedCount;
    // A maxCount of 0 or less means no limit here.
    if (IdleCount() < _maxCount || _maxCount <= 0) {
        _pool.push_back(std::move(mat));
        return true;
    }
    return false;  // full: the material is dropped here
}

void MaterialPool::ClearPool() {
    _templete.reset();
    _pool.clear();
}
