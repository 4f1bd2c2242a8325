import i18n from 'i18next';
import { strokeOpacity, strokeOutlinePath } from './strokeOutline';
import { clampDrawingHeight, parseStrokeData } from './strokes';
import { initialInlineViewBox, viewBoxAttribute } from './viewBox';

export const STATIC_DRAWING_WIDTH = 700;

/**
 * A drawing as it leaves the editor (copied, exported as HTML): plain markup with its own
 * styles, since no style sheet of ours travels with it.
 */
export function DrawingStaticView({ strokeData, height }: { strokeData: string; height: unknown }) {
  const strokes = parseStrokeData(strokeData);
  if (strokes.length === 0) {
    return <em style={{ color: '#999', fontStyle: 'italic' }}>{i18n.t('drawing.placeholder')}</em>;
  }
  const size = { width: STATIC_DRAWING_WIDTH, height: clampDrawingHeight(height) };
  return (
    <svg xmlns="http://www.w3.org/2000/svg" width={size.width} height={size.height} viewBox={viewBoxAttribute(initialInlineViewBox(strokes, size))}>
      {strokes.map((stroke, index) => (
        <path key={index} d={strokeOutlinePath(stroke)} fill={stroke.color} fillOpacity={strokeOpacity(stroke)} />
      ))}
    </svg>
  );
}
