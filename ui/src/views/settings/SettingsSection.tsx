import type { ComponentChildren } from 'preact';
import { Palette } from '../../theme/palette';

interface SettingsSectionProps {
  title: string;
  description: string;
  children: ComponentChildren;
}

export function SettingsSection({ title, description, children }: SettingsSectionProps) {
  return (
    <section
      aria-label={title}
      style={{
        display: 'grid',
        gridTemplateColumns: '180px minmax(0, 1fr)',
        gap: 24,
        paddingBottom: 28,
        borderBottom: `1px solid ${Palette.line}`,
      }}
    >
      <div>
        <h2 style={{ fontFamily: Palette.disp, fontSize: 14, fontWeight: 700, color: Palette.ink0, marginBottom: 6 }}>{title}</h2>
        <p style={{ fontSize: 11.5, color: Palette.ink3, lineHeight: 1.6 }}>{description}</p>
      </div>
      <div style={{ display: 'flex', flexDirection: 'column', gap: 16, minWidth: 0 }}>{children}</div>
    </section>
  );
}
