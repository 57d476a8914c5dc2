#pragma once
// UIDynamic: a recycling scroll list. Of `dataCount` records laid out in a grid it keeps cells
// alive only for `viewCount` lines (the first visible line and the lines after it), and as the
// scroll view moves it parks the cells that left that window and hands them out again for the
// records that came in. The owner fills a cell in `UpdateItem` (and/or `UpdateItem2`) and may
// clean one up in `CollectItem`.
//
// Geometry (pitch = cell size + spacing, canvas units, y up):
//   Vertical:   line = i / maxPerLine, place = i % maxPerLine, cell at
//               (pitchX * place, -pitchY * line) from the content's top-left corner.
//   Horizontal: column = i / maxPerLine, row = i % maxPerLine, cell at
//               (pitchX * column, -pitchY * row).
// Cells get a top-left anchor and pivot; parked cells sit inactive at (-pitchX, pitchY).
// The content is resized to hold every line; `MaxAnchorPos` is how far it can scroll: for a
// vertical list the largest content y (>= 0), for a horizontal one the smallest content x
// (<= 0). The content wants a top anchor (e.g. "TopStretch" or "TopLeft") for a vertical list and a
// left one for a horizontal list, as a scroll view's content usually has.
//
// Cells come from `goItemPrefab`, a prefab resource ("UI/ShopBallItem") instantiated under the
// content; each gets a UIDynamicItem with its data index (-1 while parked) and its creation
// number. Cells are named after their data index ("00007") and parked ones "collectItem".
//
// Bad set-up never crashes and leaves the list empty: a missing scroll rect, content or
// template is reported when Init runs (the object, the layout file and the field); a cell size
// of 0 or less, a pitch of 0 or less, maxPerLine or viewCount below 1 are refused where they
// are given (the layout file and field, or the object when set in code).

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

class UIDynamicAnim;

// On every cell of a UIDynamic.
class UIDynamicItem : public Component {
public:
    using Component::Component;
    int DataIndex = -1;  // the record it shows; -1 while parked
    int ItemIndex = 0;   // creation number within its list, from 0
};

class UIDynamic : public Component {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    enum class Arrangement { Horizontal = 0, Vertical = 1 };

    using Component::Component;

    // (cell, data index)
    std::function<void(SceneObject&, int)> UpdateItem;
    // (cell, data index, creation number)
    std::function<void(SceneObject&, int, int)> UpdateItem2;
    // (cell, the data index it showed until now)
    std::function<void(SceneObject&, int)> CollectItem;

    // --- set-up (the layout gives these; each setter refuses bad values with an error line) ---
    Arrangement GetArrangement() const { return _arrangement; }
    void SetArrangement(Arrangement a) { _arrangement = a; }
    int MaxPerLine() const { return _maxPerLine; }
    bool SetMaxPerLine(int n);
    float CellWidth() const { return _cellWidth; }
    float CellHeight() const { return _cellHeight; }
    bool SetCellSize(float width, float height);
    float WidthSpace() const { return _widthSpace; }
    float HeightSpace() const { return _hegithSpace; }
    bool SetSpacing(float width, float height);
    // Lines of cells kept alive.
    int ViewCount() const { return _viewCount; }
    bool SetViewCount(int lines);
    ScrollRect* GetScrollRect() const { return _scrollRect.Get(); }
    void SetScrollRect(ScrollRect* s);
    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* c) { _content = c; }
    const std::shared_ptr<const Prefab>& ItemPrefab() const { return _goItemPrefab; }
    void SetItemPrefab(std::shared_ptr<const Prefab> prefab) {
        _goItemPrefab = std::move(prefab);
        _templateFailed = false;
    }

    // --- the list ---------------------------------------------------------------------------
    // Shows `dataCount` records (negative counts as 0). The first call starts at the top; a
    // later one keeps the scroll position (pulled back when the list got shorter) and updates
    // the cells still in the window again.
    void Init(int dataCount);
    int DataCount() const { return _dataCount; }
    // First line in sight (-1 before the first Init).
    int CurScrollPerLineIndex() const { return _curScrollPerLineIndex; }
    float MaxAnchorPos() const { return _maxAnchorPos; }
    // Cells in use, in the order they were handed out; parked cells waiting.
    const std::vector<ObjectRef<UIDynamicItem>>& ListItem() const { return _listItem; }
    std::size_t ParkedCount() const { return _unUseItem.size(); }
    // Cells made so far (in use plus parked).
    int CreatedCount() const { return _itemIndex; }
    // The cell showing `dataIndex`, or null.
    UIDynamicItem* IsExistDataByDataIndex(int dataIndex) const;
    // Where the cell of `index` sits in the content.
    Vector2 GetLocalPositionByIndex(int index) const;
    // The first visible line as the content's position says.
    int GetCurScrollPerLineIndex() const;
    // Scrolls `index` into sight over `duration` seconds, then calls `callback` with the cell
    // showing it (null when none is in use by then). Done by the UIDynamicAnim on this object,
    // added when missing.
    void SetIndexInSightSmoothly(int index, float duration, std::function<void(UIDynamicItem*)> callback);

    void Awake() override;
    void OnDestroy() override;

private:
    // The reason the set-up cannot work, empty when it can; logs nothing.
    std::string MissingReference() const;
    bool Refuse(std::string_view field, std::string_view reason);
    void SetUpdateContentSize();
    void UpdateWindow(int firstLine, bool refreshKept);
    void OnValueChanged(Vector2 position);
    UIDynamicItem* CreateItem(int dataIndex);
    void CollectOne(UIDynamicItem& cell);
    void CallUpdateItem(UIDynamicItem& cell);
    void Place(UIDynamicItem& cell, Vector2 at);
    float ViewSize() const;
    float Pitch() const;

    Arrangement _arrangement = Arrangement::Horizontal;
    int _maxPerLine = 1;
    float _cellWidth = 200;
    float _cellHeight = 200;
    float _widthSpace = 0;
    float _hegithSpace = 0;
    int _viewCount = 5;
    ObjectRef<ScrollRect> _scrollRect;
    ObjectRef<RectTransform> _content;
    std::shared_ptr<const Prefab> _goItemPrefab;
    std::string _goItemPrefabPath;  // as the layout named it, for error lines
    std::string _layoutSource;      // the layout file, for error lines; empty when built in code
    std::string _layoutError;       // a refused layout value: the list stays empty
    bool _templateFailed = false;   // instantiating the template failed once

    float _maxAnchorPos = 0;
    int _dataCount = 0;
    int _curScrollPerLineIndex = -1;
    std::vector<ObjectRef<UIDynamicItem>> _listItem;
    std::deque<ObjectRef<UIDynamicItem>> _unUseItem;
    int _itemIndex = 0;
    EventHandle _valueChanged;
    ObjectRef<ScrollRect> _subscribedTo;
};

}  // namespace engine
