import type { IngestActivity } from '../../services/readers';
import { Palette } from '../../theme/palette';
import { useTexts } from '../../texts/texts';
import { ServiceText } from '../../widgets/ServiceText';
import { PanelTitle } from './PanelTitle';
import { panelStyle } from './panelStyle';

// The newest few; the panel is a glance at what happened lately, not a log,
// so however many the service reports, no more are drawn.
export const ShownActivities = 7;

function activityColor(type: string): string {
  if (type === 'success') return Palette.jade;
  if (type === 'warn') return Palette.gold;
  if (type === 'block') return Palette.rose;
  return Palette.sky;
}

export function ActivityPanel({ activity }: { activity: IngestActivity[] }) {
  const T = useTexts();
  return (
    <section aria-label={T.t('home.recentActivity')} style={panelStyle}>
      <PanelTitle text={T.t('home.recentActivity')} />
      {activity.length === 0 ? (
        <p style={{ fontSize: 12.5, color: Palette.ink2, lineHeight: 1.6 }}>{T.t('home.activityEmpty')}</p>
      ) : (
        <ul style={{ listStyle: 'none' }}>
          {activity.slice(0, ShownActivities).map((entry, index) => (
            <li
              key={index}
              data-type={entry.type}
              style={{ display: 'flex', alignItems: 'baseline', gap: 10, padding: '8px 0', borderTop: index === 0 ? 'none' : `1px solid ${Palette.line}` }}
            >
              <span
                aria-hidden="true"
                style={{ width: 6, height: 6, borderRadius: '50%', background: activityColor(entry.type), flexShrink: 0, alignSelf: 'center' }}
              />
              <span style={{ flex: 1, minWidth: 0, fontSize: 12.5, color: Palette.ink1, overflowWrap: 'anywhere' }}>
                <ServiceText text={entry.label} />
              </span>
              <span style={{ fontSize: 10, fontFamily: Palette.mono, color: Palette.ink3, flexShrink: 0 }}>
                <ServiceText text={entry.ago} />
              </span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
