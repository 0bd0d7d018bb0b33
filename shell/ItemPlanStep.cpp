/*
 * Fills a text row of the briefing and supplies the placing and fitting steps that other rows
 * share. Init sets the text before it measures the label, because the height comes from the
 * label's size for that text, and hands the height back to its caller.
 */
#include "shell/ItemPlanStep.h"

#include "engine/physics/BoxCollider.h"
#include "engine/ui/UILabel.h"

ENGINE_COMPONENT(ItemPlanStep);

void ItemPlanStep::PlaceRow(engine::Transform& row, engine::Transform* parent, float yPos) {
    row.SetParent(parent, false);
    row.SetLocalPosition(engine::Vector3(0, yPos, ZOffset));
    row.SetLocalRotation(engine::Quaternion::identity);
    row.SetLocalScale(engine::Vector3(1, 1, 1));
}

void ItemPlanStep::FitRow(engine::Transform* frame, engine::BoxCollider* box, float height, float border) {
    if (frame) {
        engine::Vector3 s = frame->localScale();
        s.y = height;
        frame->SetLocalScale(s);
    }
    if (box) {
        engine::Vector3 c = box->center();
        // The row extends down from its origin: a height of 100 puts the centre at -50, and a
        // border of 10 makes the collider 110 tall, 5 beyond either end.
        c.y = -height / 2;
        box->SetCenter(c);
        engine::Vector3 size = box->size();
        size.y = height + border;
        box->SetSize(size);
    }
}

float ItemPlanStep::Init(engine::Transform* parent, const std::string& text, float yPos) {
    engine::UILabel* label = Label.get();
    if (label) label->SetText(text);
    PlaceRow(*transform(), parent, yPos);
    float height = (label ? label->relativeSize().y * label->transform()->localScale().y : 0) + AddedHeight;
    FitRow(Frame.get(), Box.get(), height, ColliderBorder);
    return height;
}
